// oldkernel: makes a copy of a static ARM EABI console program whose system
// calls are answered as Linux 2.6.24 answers them, and reads the log of the
// calls the copies refused.
//   oldkernel rewrite PROGRAM COPY   writes COPY (mode 0755) and prints its sites
//   oldkernel rewrite --no-rules PROGRAM COPY
//                                    the same with a filter that refuses nothing:
//                                    the copy must behave as the program does
//   oldkernel report LOG...          counts the refused calls by call and rule
//   oldkernel rules                  prints the rules
#include "tools/oldkernel/oldkernel_elf.h"
#include "tools/oldkernel/oldkernel_format.h"
#include "tools/oldkernel/oldkernel_rules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The filter's code, built from filter_entry.S and filter_decide.c.
extern const unsigned char ok_filter_code[];
extern const unsigned ok_filter_size;

// The cross compiler's list of ARM EABI call names.
static const char* const OK_UNISTD = "/usr/arm-linux-gnueabi/include/asm/unistd-eabi.h";

static bool ok_load(const char* path, std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

static bool ok_save(const char* path, const std::vector<uint8_t>& data)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0755);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = write(fd, data.data() + done, data.size() - done);
        if (w <= 0) {
            close(fd);
            unlink(path);
            return false;
        }
        done += (size_t)w;
    }
    if (fchmod(fd, 0755) != 0 || close(fd) != 0) {
        unlink(path);
        return false;
    }
    return true;
}

static int ok_cmd_rewrite(const char* in_path, const char* out_path, bool rules)
{
    std::vector<uint8_t> in, out;
    if (!ok_load(in_path, in)) {
        std::fprintf(stderr, "oldkernel: %s: %s\n", in_path, std::strerror(errno));
        return 1;
    }
    std::vector<uint8_t> filter(ok_filter_code, ok_filter_code + ok_filter_size);
    ok_result r;
    std::vector<uint32_t> table = ok_rules_table(OK_LOG_FD);
    if (!rules)
        table = {OK_TABLE_MAGIC, (uint32_t)OK_LOG_FD, 0};
    if (ok_rewrite(in, filter, table, out, r) != 0) {
        std::fprintf(stderr, "oldkernel: %s: %s\n", in_path, r.error);
        return 1;
    }
    if (!ok_save(out_path, out)) {
        std::fprintf(stderr, "oldkernel: %s: %s\n", out_path, std::strerror(errno));
        return 1;
    }
    std::printf("%s: %d sites rewritten (%d with the number known only at run time), left as they are:",
                in_path, r.sites, r.unknown);
    for (int k = 0; k < 4; k++)
        std::printf(" %s %d", OK_LEFT_NAMES[k], r.left[k]);
    std::printf("; Thumb regions %d (none with a system call); segment 0x%08x, %u bytes\n", r.thumb_regions,
                (unsigned)r.segment, (unsigned)r.size);
    if (!r.mapped)
        std::printf("%s: no mapping symbols: every word of its code sections was taken as ARM code\n",
                    in_path);
    return 0;
}

// The names of the ARM EABI calls, from the cross compiler's header when it
// is there.
static std::map<uint32_t, std::string> ok_call_names()
{
    std::map<uint32_t, std::string> names;
    FILE* f = std::fopen(OK_UNISTD, "r");
    if (!f)
        return names;
    char line[256], name[128];
    unsigned nr;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "#define __NR_%127s (__NR_SYSCALL_BASE + %u)", name, &nr) == 2)
            names.emplace(nr, name);
    std::fclose(f);
    return names;
}

// One kind of refusal: the call, the rule, the argument's values seen.
struct ok_refusal {
    unsigned long count;     // how many times
    std::set<uint32_t> seen; // the argument's values (the first few)
};

static int ok_cmd_report(int argc, char** argv)
{
    std::map<std::pair<uint32_t, uint32_t>, ok_refusal> counts;
    unsigned long total = 0;
    for (int i = 0; i < argc; i++) {
        std::vector<uint8_t> log;
        if (!ok_load(argv[i], log)) {
            std::fprintf(stderr, "oldkernel: %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        for (size_t off = 0; off + 4 * OK_LOG_WORDS <= log.size(); off += 4 * OK_LOG_WORDS) {
            uint32_t rec[OK_LOG_WORDS];
            std::memcpy(rec, log.data() + off, sizeof rec);
            if (rec[0] != OK_LOG_MAGIC) {
                std::fprintf(stderr, "oldkernel: %s: not a refusal log at byte %zu\n", argv[i], off);
                return 1;
            }
            ok_refusal& r = counts[{rec[1], rec[2]}];
            r.count++;
            if (r.seen.size() < 8)
                r.seen.insert(rec[3]);
            total++;
        }
    }
    int nrules;
    const ok_rule* rules = ok_rules(nrules);
    std::map<uint32_t, std::string> names = ok_call_names();
    std::printf("calls refused as Linux 2.6.24 refuses them: %lu\n", total);
    for (const auto& c : counts) {
        uint32_t nr = c.first.first, rule = c.first.second;
        std::string name = names.count(nr) ? names[nr] : "call " + std::to_string(nr);
        std::printf("  %8lu  %-18s %3u", c.second.count, name.c_str(), (unsigned)nr);
        if (rule < (uint32_t)nrules) {
            const ok_rule& r = rules[rule];
            std::printf("  %s", r.err == ENOSYS ? "ENOSYS" : "EINVAL");
            if (r.arg < 7) {
                std::printf(" (argument %d:", r.arg + 1);
                for (uint32_t v : c.second.seen)
                    std::printf(" 0x%x", (unsigned)v);
                std::printf(")");
            }
            std::printf(": %s\n", r.refused);
        } else {
            std::printf("  by rule %u, which this tool does not have\n", (unsigned)rule);
        }
    }
    return 0;
}

static int ok_cmd_rules()
{
    int n;
    const ok_rule* rules = ok_rules(n);
    for (int i = 0; i < n; i++) {
        const ok_rule& r = rules[i];
        std::printf("%s (%u to %u): %s, %s\n", r.calls, (unsigned)r.lo, (unsigned)r.hi,
                    r.err == ENOSYS ? "ENOSYS" : "EINVAL", r.refused);
        for (int k = 0; k < r.nvalues; k++)
            std::printf("    served: %-34s %08x/%08x since %s\n", r.values[k].name,
                        (unsigned)r.values[k].value, (unsigned)r.values[k].mask, r.values[k].since);
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "rewrite") == 0)
        return ok_cmd_rewrite(argv[2], argv[3], true);
    if (argc == 5 && std::strcmp(argv[1], "rewrite") == 0 && std::strcmp(argv[2], "--no-rules") == 0)
        return ok_cmd_rewrite(argv[3], argv[4], false);
    if (argc >= 3 && std::strcmp(argv[1], "report") == 0)
        return ok_cmd_report(argc - 2, argv + 2);
    if (argc == 2 && std::strcmp(argv[1], "rules") == 0)
        return ok_cmd_rules();
    std::fprintf(
        stderr,
        "usage: oldkernel rewrite [--no-rules] PROGRAM COPY | oldkernel report LOG... | oldkernel rules\n");
    return 2;
}
