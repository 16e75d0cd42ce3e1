// A count of things in Czech: the noun takes its form from the number (1 štítek, 2–4 štítky,
// 0 and 5 or more štítků; 21 štítků, as Czech counts by the whole number).
#pragma once

#include <QString>

namespace platform {

struct CzechNoun {
    const char* one;  // 1
    const char* few;  // 2 to 4
    const char* many; // 0, 5 and more
};

inline constexpr CzechNoun kLabels{"štítek", "štítky", "štítků"};
inline constexpr CzechNoun kRows{"řádek", "řádky", "řádků"};
// After "z" ("z 1 řádku", "z 5 řádků").
inline constexpr CzechNoun kRowsGenitive{"řádku", "řádků", "řádků"};

inline const char* czechForm(long long n, const CzechNoun& noun) {
    if (n == 1) {
        return noun.one;
    }
    return n >= 2 && n <= 4 ? noun.few : noun.many;
}

// "41 štítků".
inline QString czechCount(long long n, const CzechNoun& noun = kLabels) {
    return QString::number(n) + QChar(' ') + QString::fromUtf8(czechForm(n, noun));
}

} // namespace platform
