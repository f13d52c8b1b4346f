// The scripted system layer for tests and replays: a virtual clock that moves
// 1 ms per poll of the event queue and by whole seconds in sys_sleep, pad
// events and a pen fed by a script (or a unit test), and a launcher that is
// recorded instead of executed. Presenting copies the frame's rows into a
// kept frame, as the console copies them into its framebuffer, so that a shot
// shows what was presented.
#include "platform/sys_script.h"

#include "platform/buttons.h"
#include "platform/sys.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// Script command kinds.
enum script_op { OP_WAIT, OP_PRESS, OP_RELEASE, OP_OTHER, OP_PEN, OP_LIFT, OP_SHOT, OP_DUMP, OP_PRESENTS };

// One parsed script command.
struct script_command {
    script_op op;             // what to do
    std::vector<int> buttons; // press / release: button numbers in order
    int a, b;                 // wait: milliseconds; pen: x, y
    std::string file;         // shot / dump / presents: output file
};

// The layer's state for the whole run.
static struct {
    uint32_t clock;                       // virtual milliseconds
    std::vector<sys_event> queue;         // pending pad events, oldest first
    size_t queue_head;                    // index of the oldest pending event
    int pen_down, pen_x, pen_y;           // the touch screen
    std::vector<script_command> commands; // the loaded script
    size_t next;                          // next command to run
    uint32_t due;                         // virtual time the next command runs at
    int loaded;                           // a script drives the run
    std::string log_path;                 // replay.log, "" for none
    sys_script_action shot;               // what shot does, or null
    sys_script_action dump;               // what dump does, or null
    std::vector<unsigned> idles;          // what each sys_idle call since the reset asked for, ms
    unsigned presents;                    // presents (whole frames or bands) since the reset
    unsigned presented_rows;              // rows those presents copied
    std::vector<unsigned char> presented; // the presented frame's rows, as the last presents left them
    int presented_pitch;                  // bytes per row of it (0: nothing presented yet)
} sc;

void sys_script_reset(uint32_t start_ms)
{
    sc.clock = start_ms;
    sc.queue.clear();
    sc.queue_head = 0;
    sc.pen_down = sc.pen_x = sc.pen_y = 0;
    sc.commands.clear();
    sc.next = 0;
    sc.due = start_ms;
    sc.loaded = 0;
    sc.log_path.clear();
    sc.idles.clear();
    sc.presents = 0;
    sc.presented_rows = 0;
    sc.presented.clear();
    sc.presented_pitch = 0;
}

void sys_script_set_actions(sys_script_action shot, sys_script_action dump)
{
    sc.shot = shot;
    sc.dump = dump;
}

void sys_script_set_log(const char* path)
{
    sc.log_path = path ? path : "";
}

void sys_script_log(const char* line)
{
    if (sc.log_path.empty())
        return;
    FILE* f = std::fopen(sc.log_path.c_str(), "a");
    if (!f)
        return;
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
}

void sys_script_set_clock(uint32_t ms)
{
    sc.clock = ms;
}

uint32_t sys_script_clock()
{
    return sc.clock;
}

void sys_script_push(int type, int button)
{
    sc.queue.push_back({type, button});
}

void sys_script_pen(int down, int x, int y)
{
    sc.pen_down = down;
    if (down) {
        sc.pen_x = x;
        sc.pen_y = y;
    }
}

int sys_script_queued()
{
    return (int)(sc.queue.size() - sc.queue_head);
}

// Parses a whole decimal number in [lo, hi]; returns 0 on success. 64-bit
// arithmetic: a clock value up to 2^32 - 1 must fit where long is 32 bits.
static int parse_number(const std::string& word, long long lo, long long hi, long long& out)
{
    if (word.empty() || word.size() > 10)
        return 1;
    for (char c : word)
        if (!std::isdigit((unsigned char)c))
            return 1;
    out = std::strtoll(word.c_str(), nullptr, 10);
    return out < lo || out > hi;
}

static int parse_button(const std::string& word, int& out)
{
    for (int i = 0; i < JOY_COUNT; i++)
        if (word == joy_buttons[i].name) {
            out = i;
            return 0;
        }
    long long n;
    if (parse_number(word, 0, 255, n))
        return 1;
    out = (int)n;
    return 0;
}

// The words of one script line, its comment removed.
static std::vector<std::string> split_words(std::string line)
{
    size_t hash = line.find('#');
    if (hash != std::string::npos)
        line.erase(hash);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i]))
            i++;
        size_t j = i;
        while (j < line.size() && !std::isspace((unsigned char)line[j]))
            j++;
        if (j > i)
            words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// One command other than clock into c; null, or why the line is refused.
static const char* parse_command(const std::vector<std::string>& words, script_command& c)
{
    const std::string& cmd = words[0];
    long long n = 0, m = 0;
    if (cmd == "wait") {
        if (words.size() != 2 || parse_number(words[1], 0, 0x7FFFFFFFLL, n))
            return "wait takes one number of milliseconds";
        c.op = OP_WAIT;
        c.a = (int)n;
    } else if (cmd == "press" || cmd == "release") {
        if (words.size() < 2)
            return "press and release take button names";
        c.op = cmd == "press" ? OP_PRESS : OP_RELEASE;
        for (size_t k = 1; k < words.size(); k++) {
            int b;
            if (parse_button(words[k], b))
                return "unknown button name";
            c.buttons.push_back(b);
        }
    } else if (cmd == "other" || cmd == "lift") {
        if (words.size() != 1)
            return cmd == "other" ? "other takes nothing" : "lift takes nothing";
        c.op = cmd == "other" ? OP_OTHER : OP_LIFT;
    } else if (cmd == "pen") {
        if (words.size() != 3 || parse_number(words[1], 0, 65535, n) || parse_number(words[2], 0, 65535, m))
            return "pen takes X and Y";
        c.op = OP_PEN;
        c.a = (int)n;
        c.b = (int)m;
    } else if (cmd == "shot" || cmd == "dump" || cmd == "presents") {
        if (words.size() != 2)
            return cmd == "presents" ? "presents takes one file name" : "shot and dump take one file name";
        c.op = cmd == "shot" ? OP_SHOT : cmd == "dump" ? OP_DUMP : OP_PRESENTS;
        c.file = words[1];
    } else {
        return "unknown command";
    }
    return nullptr;
}

int sys_script_parse(const char* text, char* error, int error_size)
{
    std::vector<script_command> commands;
    uint32_t start = 0;
    int line_no = 0, seen_command = 0;
    const char* p = text;
    auto fail = [&](const char* why) {
        if (error && error_size > 0)
            std::snprintf(error, (size_t)error_size, "script line %d: %s", line_no, why);
        return 1;
    };
    while (*p) {
        const char* end = std::strchr(p, '\n');
        std::string line = end ? std::string(p, (size_t)(end - p)) : std::string(p);
        p = end ? end + 1 : p + line.size();
        line_no++;
        std::vector<std::string> words = split_words(line);
        if (words.empty())
            continue;
        if (words[0] == "clock") {
            long long n = 0;
            if (seen_command)
                return fail("clock must be the first command");
            if (words.size() != 2 || parse_number(words[1], 0, 0xFFFFFFFFLL, n))
                return fail("clock takes one number of milliseconds");
            start = (uint32_t)n;
            seen_command = 1;
            continue;
        }
        seen_command = 1;
        script_command c{OP_WAIT, {}, 0, 0, ""};
        if (const char* why = parse_command(words, c))
            return fail(why);
        commands.push_back(c);
    }
    sc.commands = commands;
    sc.next = 0;
    sc.clock = start;
    sc.due = start;
    sc.loaded = 1;
    return 0;
}

int sys_script_load(const char* path, char* error, int error_size)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (error && error_size > 0)
            std::snprintf(error, (size_t)error_size, "can't read script %s", path);
        return 1;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    if (text.find('\0') != std::string::npos) {
        if (error && error_size > 0)
            std::snprintf(error, (size_t)error_size, "script %s is not text", path);
        return 1;
    }
    return sys_script_parse(text.c_str(), error, error_size);
}

// The presents command: how many presents and rows so far, into a file.
static void write_presents(const char* path)
{
    FILE* f = std::fopen(path, "w");
    if (f) {
        std::fprintf(f, "%u presents %u rows\n", sc.presents, sc.presented_rows);
        if (std::fclose(f) == 0)
            return;
    }
    std::fprintf(stderr, "inkquill-replay: can't write presents %s\n", path);
}

// Runs every command whose time has come; ends the run when the script is
// exhausted and its last wait has passed.
static void run_due()
{
    if (!sc.loaded)
        return;
    if (sc.next >= sc.commands.size()) {
        if ((int32_t)(sc.clock - sc.due) > 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(3);
        }
        return;
    }
    while (sc.next < sc.commands.size() && (int32_t)(sc.clock - sc.due) >= 0) {
        const script_command& c = sc.commands[sc.next++];
        switch (c.op) {
        case OP_WAIT:
            sc.due += (uint32_t)c.a;
            break;
        case OP_PRESS:
        case OP_RELEASE:
            for (int b : c.buttons)
                sys_script_push(c.op == OP_PRESS ? SYS_EVENT_BUTTON_DOWN : SYS_EVENT_BUTTON_UP, b);
            break;
        case OP_OTHER:
            sys_script_push(SYS_EVENT_OTHER, -1);
            break;
        case OP_PEN:
            sys_script_pen(1, c.a, c.b);
            break;
        case OP_LIFT:
            sys_script_pen(0, 0, 0);
            break;
        case OP_SHOT:
            if (!sc.shot || sc.shot(c.file.c_str()) != 0)
                std::fprintf(stderr, "inkquill-replay: can't write shot %s\n", c.file.c_str());
            break;
        case OP_DUMP:
            if (!sc.dump || sc.dump(c.file.c_str()) != 0)
                std::fprintf(stderr, "inkquill-replay: can't write dump %s\n", c.file.c_str());
            break;
        case OP_PRESENTS:
            write_presents(c.file.c_str());
            break;
        }
    }
}

uint32_t sys_ticks()
{
    return sc.clock;
}

int sys_poll_event(sys_event& ev)
{
    // Commands due now run before this poll takes its event, so the poll
    // that reads time T sees what the script does at T.
    run_due();
    sc.clock++;
    if (sc.queue_head >= sc.queue.size())
        return 0;
    ev = sc.queue[sc.queue_head++];
    if (sc.queue_head == sc.queue.size()) {
        sc.queue.clear();
        sc.queue_head = 0;
    }
    return 1;
}

int sys_touch(int& x, int& y)
{
    x = sc.pen_down ? sc.pen_x : 0;
    y = sc.pen_down ? sc.pen_y : 0;
    return sc.pen_down;
}

void sys_sleep(unsigned seconds)
{
    char line[64];
    std::snprintf(line, sizeof line, "sleep %u", seconds);
    sys_script_log(line);
    sc.clock += seconds * 1000u;
    run_due();
}

// Virtual time moves only with the polls (1 ms each) and sys_sleep, so
// idling costs nothing and every replay is the same however long it idles.
void sys_idle(unsigned ms)
{
    if (sc.idles.size() < 4096) // a record for tests, bounded for long replays
        sc.idles.push_back(ms);
}

void sys_present_rows(SDL_Surface* frame, int top, int bottom)
{
    sc.presents++;
    if (!frame || !frame->pixels)
        return;
    if (top < 0)
        top = 0;
    if (bottom > frame->h)
        bottom = frame->h;
    if (sc.presented_pitch != frame->pitch ||
        sc.presented.size() != (size_t)frame->pitch * (size_t)frame->h) {
        sc.presented_pitch = frame->pitch;
        sc.presented.assign((size_t)frame->pitch * (size_t)frame->h, 0);
    }
    if (bottom <= top)
        return;
    const size_t from = (size_t)top * (size_t)frame->pitch,
                 bytes = (size_t)(bottom - top) * (size_t)frame->pitch;
    std::memcpy(sc.presented.data() + from, static_cast<const unsigned char*>(frame->pixels) + from, bytes);
    sc.presented_rows += (unsigned)(bottom - top);
}

void sys_present(SDL_Surface* frame)
{
    sys_present_rows(frame, 0, frame ? frame->h : 0);
}

const unsigned char* sys_script_presented(int* pitch)
{
    if (pitch)
        *pitch = sc.presented_pitch;
    return sc.presented_pitch ? sc.presented.data() : nullptr;
}

unsigned sys_script_presented_rows()
{
    return sc.presented_rows;
}

unsigned sys_script_idles()
{
    return (unsigned)sc.idles.size();
}

unsigned sys_script_idle_ms(unsigned i)
{
    return i < sc.idles.size() ? sc.idles[i] : 0;
}

unsigned sys_script_presents()
{
    return sc.presents;
}

void sys_exec_launcher(const char* dir, const char* path)
{
    std::string line = std::string("chdir ") + dir;
    sys_script_log(line.c_str());
    line = std::string("exec ") + path;
    sys_script_log(line.c_str());
}

void sys_on_quit_request(void (*)())
{
    // Scripts have no request to end: the program leaves by its menus.
}

const char* sys_take_notice()
{
    return nullptr; // no device files on this layer
}
