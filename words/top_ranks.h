// The best few of a run of ranked items, kept as the run is read: the
// dictionary and the document's word table both pick their top suggestions
// this way. Keys are above 0, a higher key ranks first, and of equal keys
// the one read first stays first.
#pragma once

const int TOP_RANKS_MAX = 8; // the most items one pick keeps

struct top_ranks {
    unsigned keys[TOP_RANKS_MAX]; // kept keys, highest first
    int* out;                     // the caller's array of the kept items, beside keys
    int max;                      // how many are kept at most (1 .. TOP_RANKS_MAX)
    int n;                        // how many are kept so far
    unsigned worst; // once max are kept, the last kept key, which a newcomer must beat; 0 before
};

// Starts a pick of at most max items into out (none when max is below 1:
// no key then beats worst).
inline void top_ranks_start(top_ranks& t, int* out, int max)
{
    t.out = out;
    t.max = max < TOP_RANKS_MAX ? max : TOP_RANKS_MAX;
    t.n = 0;
    t.worst = t.max < 1 ? ~0u : 0;
}

// Keeps item i of key k, which the caller has seen is above t.worst: it
// goes after the kept keys not below it, and the last one drops out when
// max were kept.
inline void top_ranks_keep(top_ranks& t, unsigned k, int i)
{
    int at = t.n < t.max ? t.n++ : t.max - 1;
    while (at > 0 && k > t.keys[at - 1]) {
        t.keys[at] = t.keys[at - 1];
        t.out[at] = t.out[at - 1];
        at--;
    }
    t.keys[at] = k;
    t.out[at] = i;
    if (t.n == t.max)
        t.worst = t.keys[t.max - 1];
}
