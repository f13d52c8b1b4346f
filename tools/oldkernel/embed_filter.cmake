# Writes the filter's code as a C++ array for the rewriter.
#   cmake -DIN=filter.bin -DOUT=oldkernel_filter.cpp -P embed_filter.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Generated from filter_entry.S and filter_decide.c: do not edit.\n"
  "extern const unsigned char ok_filter_code[];\nextern const unsigned ok_filter_size;\n"
  "const unsigned char ok_filter_code[] = {\n    ${bytes}\n};\nconst unsigned ok_filter_size = ${size};\n")
file(RENAME ${OUT}.tmp ${OUT})
