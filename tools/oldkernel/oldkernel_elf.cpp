// The rewrite of a static ARM EABI executable: finds every system call site
// of its code (the mapping symbols $a, $d and $t of .symtab tell ARM code,
// data and Thumb code apart), and sends each through its own stub to the
// filter in a segment appended after the last one.
#include "tools/oldkernel/oldkernel_elf.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <elf.h>

const uint32_t OK_LEFT_CALLS[4] = {120, 190, 119, 173};
const char* const OK_LEFT_NAMES[4] = {"clone", "vfork", "sigreturn", "rt_sigreturn"};

// How far back from a site the loading of its call number is looked for.
static const int OK_SCAN_BACK = 16;

// The stub of one site: save lr, call the filter, restore lr, go back.
static const int OK_STUB_BYTES = 16;
static const uint32_t OK_PUSH_LR = 0xe52de004; // str lr, [sp, #-4]!
static const uint32_t OK_POP_LR = 0xe49de004;  // ldr lr, [sp], #4

// A mapping symbol: where code of one kind (or data) starts in a section.
struct ok_mapping {
    uint32_t addr; // its address
    char kind;     // 'a' ARM code, 't' Thumb code, 'd' data
};

// The executable being rewritten, as read from its image.
struct ok_elf {
    const std::vector<uint8_t>* img; // the file's bytes
    Elf32_Ehdr eh;                   // its header
    std::vector<Elf32_Phdr> ph;      // its program headers
    std::vector<Elf32_Shdr> sh;      // its section headers
};

static int ok_fail(ok_result& r, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(r.error, sizeof r.error, fmt, ap);
    va_end(ap);
    return 1;
}

static bool ok_in_file(const ok_elf& e, uint64_t off, uint64_t len)
{
    return off <= e.img->size() && len <= e.img->size() - off;
}

static uint32_t ok_get32(const std::vector<uint8_t>& img, size_t off)
{
    uint32_t w;
    std::memcpy(&w, img.data() + off, 4);
    return w;
}

static void ok_put32(std::vector<uint8_t>& img, size_t off, uint32_t w)
{
    std::memcpy(img.data() + off, &w, 4);
}

// The word at a virtual address of a loaded segment's file contents.
static bool ok_word_at(const ok_elf& e, uint32_t addr, uint32_t& w)
{
    for (const Elf32_Phdr& p : e.ph) {
        if (p.p_type != PT_LOAD || addr < p.p_vaddr || addr - p.p_vaddr + 4 > p.p_filesz)
            continue;
        uint64_t off = (uint64_t)p.p_offset + (addr - p.p_vaddr);
        if (!ok_in_file(e, off, 4))
            return false;
        w = ok_get32(*e.img, (size_t)off);
        return true;
    }
    return false;
}

static int ok_read(const std::vector<uint8_t>& img, ok_elf& e, ok_result& r)
{
    e.img = &img;
    if (img.size() < sizeof(Elf32_Ehdr) || std::memcmp(img.data(), ELFMAG, SELFMAG) != 0)
        return ok_fail(r, "not an ELF file");
    std::memcpy(&e.eh, img.data(), sizeof e.eh);
    if (e.eh.e_ident[EI_CLASS] != ELFCLASS32 || e.eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        e.eh.e_machine != EM_ARM)
        return ok_fail(r, "not a 32-bit little-endian ARM executable");
    if (e.eh.e_type != ET_EXEC)
        return ok_fail(r, "not a static executable (ELF type %u)", (unsigned)e.eh.e_type);
    if ((e.eh.e_flags & EF_ARM_EABIMASK) != EF_ARM_EABI_VER5)
        return ok_fail(r, "not an EABI version 5 program (flags 0x%08x)", (unsigned)e.eh.e_flags);
    if (e.eh.e_phentsize != sizeof(Elf32_Phdr) || !ok_in_file(e, e.eh.e_phoff, (uint64_t)e.eh.e_phnum * 32))
        return ok_fail(r, "bad program header table");
    for (int i = 0; i < e.eh.e_phnum; i++) {
        Elf32_Phdr p;
        std::memcpy(&p, img.data() + e.eh.e_phoff + i * sizeof p, sizeof p);
        if (p.p_type == PT_INTERP || p.p_type == PT_DYNAMIC)
            return ok_fail(r, "a dynamically linked program: only static ones are rewritten");
        if (p.p_type == PT_LOAD && !ok_in_file(e, p.p_offset, p.p_filesz))
            return ok_fail(r, "a loadable segment lies outside the file");
        e.ph.push_back(p);
    }
    if (e.eh.e_shnum == 0 || e.eh.e_shentsize != sizeof(Elf32_Shdr) ||
        !ok_in_file(e, e.eh.e_shoff, (uint64_t)e.eh.e_shnum * sizeof(Elf32_Shdr)))
        return ok_fail(r, "no section headers: code cannot be told from data");
    for (int i = 0; i < e.eh.e_shnum; i++) {
        Elf32_Shdr s;
        std::memcpy(&s, img.data() + e.eh.e_shoff + i * sizeof s, sizeof s);
        if (s.sh_type != SHT_NOBITS && !ok_in_file(e, s.sh_offset, s.sh_size))
            return ok_fail(r, "section %d lies outside the file", i);
        e.sh.push_back(s);
    }
    return 0;
}

// The mapping symbols of every section, each section's sorted by address.
static std::vector<std::vector<ok_mapping>> ok_mappings(const ok_elf& e, bool& found)
{
    std::vector<std::vector<ok_mapping>> maps(e.sh.size());
    found = false;
    for (const Elf32_Shdr& s : e.sh) {
        if (s.sh_type != SHT_SYMTAB || s.sh_entsize != sizeof(Elf32_Sym) || s.sh_link >= e.sh.size())
            continue;
        const Elf32_Shdr& str = e.sh[s.sh_link];
        for (uint32_t off = 0; off + sizeof(Elf32_Sym) <= s.sh_size; off += sizeof(Elf32_Sym)) {
            Elf32_Sym sym;
            std::memcpy(&sym, e.img->data() + s.sh_offset + off, sizeof sym);
            if (sym.st_name + 3 > str.sh_size || sym.st_shndx == SHN_UNDEF || sym.st_shndx >= e.sh.size())
                continue;
            const char* name = (const char*)e.img->data() + str.sh_offset + sym.st_name;
            if (name[0] != '$' || (name[1] != 'a' && name[1] != 't' && name[1] != 'd') ||
                (name[2] != '\0' && name[2] != '.'))
                continue;
            maps[sym.st_shndx].push_back({sym.st_value, name[1]});
            found = true;
        }
    }
    for (std::vector<ok_mapping>& m : maps)
        std::stable_sort(m.begin(), m.end(),
                         [](const ok_mapping& a, const ok_mapping& b) { return a.addr < b.addr; });
    return maps;
}

// The value of an ARM data-processing immediate.
static uint32_t ok_dp_imm(uint32_t w)
{
    uint32_t rot = ((w >> 8) & 0xf) * 2, imm = w & 0xff;
    return rot ? (imm >> rot) | (imm << (32 - rot)) : imm;
}

// Whether an instruction might write r7 or leave the straight path before
// the site (so the number loaded further back need not be the site's).
static bool ok_breaks_scan(uint32_t w)
{
    uint32_t cls = (w >> 25) & 7, rd = (w >> 12) & 0xf, rn = (w >> 16) & 0xf;
    if ((w >> 28) == 0xf)
        return true; // unconditional space (blx and the like)
    if (cls == 5)
        return (w & 0x0f000000) != 0x0b000000 || (w >> 28) != 0xe; // b, or a conditional bl (bl keeps r7)
    if (cls == 4) {                                                // ldm/stm
        bool load = w & (1u << 20), wb = w & (1u << 21);
        return (load && (w & 0x8080)) || (wb && rn == 7);
    }
    if (cls == 2 || cls == 3) { // single load/store
        bool load = w & (1u << 20), wb = !(w & (1u << 24)) || (w & (1u << 21));
        return (load && (rd == 7 || rd == 15)) || (wb && rn == 7);
    }
    if ((w & 0x0ffffff0) == 0x012fff10)
        return true;                       // bx
    return rd == 7 || rd == 15 || rn == 7; // data processing, multiplies, coprocessor moves: conservatively
}

// The call number a site's code loads into r7 just before it, if it does so
// plainly: mov/mvn r7, #imm or ldr r7, [pc, #imm], then any add, sub or orr
// of an immediate to r7 up to the site. False when it cannot be told.
static bool ok_known_number(const ok_elf& e, uint32_t region, uint32_t site, uint32_t& nr)
{
    uint32_t ops[OK_SCAN_BACK];
    int nops = 0;
    for (int k = 1; k <= OK_SCAN_BACK; k++) {
        uint32_t addr = site - 4 * k, w;
        if (addr < region || addr > site || !ok_word_at(e, addr, w))
            return false;
        bool al = (w >> 28) == 0xe;
        uint32_t base;
        if (al && (w & 0x0feff000) == 0x03a07000) {
            base = ok_dp_imm(w); // mov r7, #imm
        } else if (al && (w & 0x0feff000) == 0x03e07000) {
            base = ~ok_dp_imm(w); // mvn r7, #imm
        } else if (al && (w & 0x0f7ff000) == 0x051f7000) {
            uint32_t lit = addr + 8 + ((w & (1u << 23)) ? (w & 0xfff) : -(w & 0xfff));
            if (!ok_word_at(e, lit, base)) // ldr r7, [pc, #imm]
                return false;
        } else if (al && ((w & 0x0feff000) == 0x02877000 || (w & 0x0feff000) == 0x02477000 ||
                          (w & 0x0feff000) == 0x03877000)) {
            ops[nops++] = w; // add, sub or orr r7, r7, #imm
            continue;
        } else if (ok_breaks_scan(w)) {
            return false;
        } else {
            continue;
        }
        for (int i = nops - 1; i >= 0; i--) {
            uint32_t imm = ok_dp_imm(ops[i]), op = ops[i] & 0x01e00000;
            base = op == 0x00800000 ? base + imm : op == 0x00400000 ? base - imm : base | imm;
        }
        nr = base;
        return true;
    }
    return false;
}

// A site to rewrite: its address, file offset and condition.
struct ok_site {
    uint32_t addr; // the svc's address
    size_t off;    // its offset in the file
    uint32_t cond; // its condition field, kept for the branch
};

// Finds the sites of one executable section, region by region.
static int ok_scan_section(const ok_elf& e, const Elf32_Shdr& s, const std::vector<ok_mapping>& map,
                           bool mapped, std::vector<ok_site>& sites, ok_result& r)
{
    uint32_t end = s.sh_addr + s.sh_size;
    size_t n = map.size();
    // Before the first mapping symbol (or with none at all) the code is ARM.
    std::vector<ok_mapping> regions;
    if (!mapped || n == 0 || map[0].addr > s.sh_addr)
        regions.push_back({s.sh_addr, 'a'});
    for (const ok_mapping& m : map)
        if (m.addr >= s.sh_addr && m.addr < end)
            regions.push_back(m);
    for (size_t i = 0; i < regions.size(); i++) {
        uint32_t from = regions[i].addr, to = i + 1 < regions.size() ? regions[i + 1].addr : end;
        if (regions[i].kind == 'd')
            continue;
        if (regions[i].kind == 't') {
            r.thumb_regions++;
            for (uint32_t a = (from + 1) & ~1u; a + 2 <= to; a += 2) {
                uint16_t h;
                std::memcpy(&h, e.img->data() + s.sh_offset + (a - s.sh_addr), 2);
                if ((h & 0xff00) == 0xdf00)
                    return ok_fail(r, "a Thumb system call at 0x%08x: only ARM code is rewritten",
                                   (unsigned)a);
                if (h >= 0xe800)
                    a += 2; // the second half of a 32-bit instruction
            }
            continue;
        }
        for (uint32_t a = (from + 3) & ~3u; a + 4 <= to; a += 4) {
            size_t off = s.sh_offset + (a - s.sh_addr);
            uint32_t w = ok_get32(*e.img, off);
            if ((w & 0x0f000000) != 0x0f000000 || (w >> 28) == 0xf)
                continue;
            if ((w & 0x00ffffff) != 0)
                return ok_fail(r, "svc #0x%x at 0x%08x: not an EABI system call", (unsigned)(w & 0xffffff),
                               (unsigned)a);
            uint32_t nr = 0;
            bool known = ok_known_number(e, from, a, nr);
            int left = -1;
            for (int k = 0; k < 4 && known; k++)
                if (nr == OK_LEFT_CALLS[k])
                    left = k;
            if (left >= 0) {
                r.left[left]++;
                continue;
            }
            if (!known)
                r.unknown++;
            sites.push_back({a, off, w >> 28});
        }
    }
    return 0;
}

// A branch (b or bl, with a condition) from one address to another.
static bool ok_branch(uint32_t from, uint32_t to, uint32_t cond, bool link, uint32_t& w)
{
    int64_t delta = (int64_t)to - ((int64_t)from + 8);
    if (delta < -(1 << 25) || delta >= (1 << 25))
        return false;
    w = (cond << 28) | (link ? 0x0b000000u : 0x0a000000u) | ((uint32_t)(delta >> 2) & 0x00ffffff);
    return true;
}

int ok_rewrite(const std::vector<uint8_t>& in, const std::vector<uint8_t>& filter,
               const std::vector<uint32_t>& table, std::vector<uint8_t>& out, ok_result& r)
{
    std::memset(&r, 0, sizeof r);
    out.clear();
    if (filter.empty() || filter.size() % 4 != 0)
        return ok_fail(r, "the filter code is missing or not whole words");
    ok_elf e;
    if (ok_read(in, e, r) != 0)
        return 1;

    int note = -1, last_load = -1;
    uint32_t load_end = 0, align = 0x1000;
    for (size_t i = 0; i < e.ph.size(); i++) {
        const Elf32_Phdr& p = e.ph[i];
        if (p.p_type == PT_NOTE && note < 0)
            note = (int)i;
        if (p.p_type == PT_LOAD) {
            last_load = (int)i;
            load_end = std::max(load_end, p.p_vaddr + p.p_memsz);
            align = std::max(align, p.p_align);
        }
    }
    if (note < 0)
        return ok_fail(r, "no PT_NOTE program header to make the new segment of (rewritten already?)");
    if (last_load < 0)
        return ok_fail(r, "no loadable segment");
    if ((align & (align - 1)) != 0)
        return ok_fail(r, "a segment alignment that is no power of two");

    bool mapped = false;
    std::vector<std::vector<ok_mapping>> maps = ok_mappings(e, mapped);
    r.mapped = mapped;
    std::vector<ok_site> sites;
    for (size_t i = 0; i < e.sh.size(); i++) {
        const Elf32_Shdr& s = e.sh[i];
        if (s.sh_type == SHT_PROGBITS && (s.sh_flags & SHF_ALLOC) && (s.sh_flags & SHF_EXECINSTR))
            if (ok_scan_section(e, s, maps[i], mapped, sites, r) != 0)
                return 1;
    }
    r.sites = (int)sites.size();

    // The new segment: filter, rule table, stubs; page-aligned after the
    // last segment in memory and after the end of the file.
    uint32_t seg = (load_end + align - 1) & ~(align - 1);
    size_t seg_off = (in.size() + align - 1) & ~(size_t)(align - 1);
    uint32_t stubs = (uint32_t)(filter.size() + 4 * table.size());
    uint64_t size = stubs + (uint64_t)OK_STUB_BYTES * sites.size();
    if ((uint64_t)seg + size > 0xffffffffull)
        return ok_fail(r, "no room for the new segment above 0x%08x", (unsigned)load_end);
    r.segment = seg;
    r.size = (uint32_t)size;

    out = in;
    out.resize(seg_off + size, 0);
    std::memcpy(out.data() + seg_off, filter.data(), filter.size());
    std::memcpy(out.data() + seg_off + filter.size(), table.data(), 4 * table.size());
    for (size_t i = 0; i < sites.size(); i++) {
        uint32_t stub = seg + stubs + OK_STUB_BYTES * (uint32_t)i;
        size_t so = seg_off + stubs + OK_STUB_BYTES * i;
        uint32_t to_stub, to_filter, back;
        if (!ok_branch(sites[i].addr, stub, sites[i].cond, false, to_stub) ||
            !ok_branch(stub + 4, seg, 0xe, true, to_filter) ||
            !ok_branch(stub + 12, sites[i].addr + 4, 0xe, false, back)) {
            out.clear();
            return ok_fail(r, "the site at 0x%08x is out of branch range of the new segment at 0x%08x",
                           (unsigned)sites[i].addr, (unsigned)seg);
        }
        ok_put32(out, so, OK_PUSH_LR);
        ok_put32(out, so + 4, to_filter);
        ok_put32(out, so + 8, OK_POP_LR);
        ok_put32(out, so + 12, back);
        ok_put32(out, sites[i].off, to_stub);
    }

    // The note's program header becomes the new segment's, moved after the
    // last loadable one so that they stay in address order.
    Elf32_Phdr p;
    std::memset(&p, 0, sizeof p);
    p.p_type = PT_LOAD;
    p.p_offset = (Elf32_Off)seg_off;
    p.p_vaddr = p.p_paddr = seg;
    p.p_filesz = p.p_memsz = r.size;
    p.p_flags = PF_R | PF_X;
    p.p_align = align;
    std::vector<Elf32_Phdr> ph = e.ph;
    ph.erase(ph.begin() + note);
    int at = last_load > note ? last_load : last_load + 1;
    ph.insert(ph.begin() + at, p);
    for (size_t i = 0; i < ph.size(); i++)
        std::memcpy(out.data() + e.eh.e_phoff + i * sizeof(Elf32_Phdr), &ph[i], sizeof(Elf32_Phdr));
    return 0;
}
