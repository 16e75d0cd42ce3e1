/*
 * Renders a cell's number as text the way a spreadsheet format code shows it, using a decimal
 * comma, a space between thousands and Czech month and day names. displayNumber picks the section
 * of the code that fits the value's sign, and tokens splits that section into literal text and
 * code runs. The value then goes to dateWithCode, by way of serialDateTime, or to numberWithCode.
 * general covers empty, General, "@" and unsupported codes. builtinNumberFormat supplies the codes
 * for built-in format ids, and isDateFormat tells whether a code shows a date.
 */
#include "pricelist/spreadsheets.h"

#include <QTimeZone>
#include <array>
#include <cmath>

namespace pricelist {
namespace {

// A format code split into its sections (positive; negative; zero; text).
QStringList sections(const QString& code) {
    // Starts with one empty section, so a code without ";" gives one section and "0;" gives two,
    // the second empty.
    QStringList out(QString{});
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A backslash is copied together with the next character, so "\;" stays inside its
        // section; inside quotes a backslash is plain text.
        if (c == QLatin1Char('\\') && i + 1 < code.size() && !quoted) {
            out.last() += c;
            out.last() += code[++i];
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('[')) {
            bracket = true;
        } else if (!quoted && c == QLatin1Char(']')) {
            bracket = false;
        } else if (!quoted && !bracket && c == QLatin1Char(';')) {
            out.append(QString());
            continue;
        }
        // Quotes and brackets stay in the section text, because tokens() reads them again.
        out.last() += c;
    }
    return out;
}

// One piece of a format code: a literal text or a placeholder run.
struct Token {
    // True for text shown as it is, false for a run of code characters.
    bool literal = true;
    QString text;
};

// Splits a section into literals ("text", \x, _x, [$Kč-405]) and code characters; brackets
// that only colour or condition are dropped.
std::vector<Token> tokens(const QString& section) {
    std::vector<Token> out;
    // Neighbouring literals merge and neighbouring code characters merge, so the tokens alternate
    // between the two kinds.
    auto literal = [&](const QString& t) {
        if (!out.empty() && out.back().literal) {
            out.back().text += t;
        } else {
            out.push_back({true, t});
        }
    };
    auto code = [&](QChar c) {
        if (!out.empty() && !out.back().literal) {
            out.back().text += c;
        } else {
            out.push_back({false, QString(c)});
        }
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the section as text.
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(QString(section[++i]));
        } else if (c == QLatin1Char('_') && i + 1 < section.size()) {
            ++i;
            literal(QStringLiteral(" "));
        } else if (c == QLatin1Char('*') && i + 1 < section.size()) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inside.startsWith(QLatin1Char('$'))) {
                // [$Kč-405] yields "Kč", the text after "$" up to the first "-".
                literal(inside.mid(1).section(QLatin1Char('-'), 0, 0));
            } else if (inside.compare(QLatin1String("h"), Qt::CaseInsensitive) == 0 ||
                       inside.compare(QLatin1String("hh"), Qt::CaseInsensitive) == 0) {
                // [h] and [hh] both become a single h code character; any other bracket, such as a
                // colour or a condition, is dropped whole.
                code(QLatin1Char('h'));
            }
            i = end < 0 ? section.size() : end;
        } else if (QStringLiteral("0#?.,%Ee+-ymdhsAPM/:@").contains(c) ||
                   (c.isLetter() && QStringLiteral("ymdhs").contains(c.toLower()))) {
            code(c);
        } else {
            literal(QString(c));
        }
    }
    return out;
}

// A section shows a date when any code token holds y, m, d, h or s in either case; literal text
// never counts, and the E of scientific notation does not count either.
bool isDateCode(const std::vector<Token>& toks) {
    for (const Token& t : toks) {
        if (t.literal) {
            continue;
        }
        for (const QChar c : t.text) {
            if (QStringLiteral("ymdhsYMDHS").contains(c)) {
                return true;
            }
        }
    }
    return false;
}

// Inserts a space every three digits counted from the right, so "1234567" becomes "1 234 567".
QString groupThousands(QString digits) {
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(' '));
    }
    return digits;
}

// The general format: whole numbers as they are, others to ten significant digits.
QString general(double v) {
    // NaN and infinities keep the text QString::number gives them.
    if (std::isnan(v) || std::isinf(v)) {
        return QString::number(v);
    }
    // Whole numbers below 1e15 print every digit with no grouping. Fractions and larger numbers
    // use ten significant digits.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        return QString::number(qint64(v));
    }
    QString s = QString::number(v, 'g', 10);
    // The exponent form is put in upper case, so 1.5e20 shows as "1,5E+20".
    if (s.contains(QLatin1Char('e'))) {
        s = s.toUpper();
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString numberWithCode(double v, const std::vector<Token>& toks, bool signShown) {
    // The placeholders of all code tokens together decide decimals, grouping and percent.
    QString placeholders;
    for (const Token& t : toks) {
        if (!t.literal) {
            placeholders += t.text;
        }
    }
    // Scientific and fraction codes are not rendered; they fall back to the general format.
    if (placeholders.contains(QLatin1Char('E')) || placeholders.contains(QLatin1Char('e')) ||
        placeholders.contains(QLatin1Char('/'))) {
        return general(v);
    }
    const bool percent = placeholders.contains(QLatin1Char('%'));
    if (percent) {
        // The value is scaled before rounding: 0.125 with "0.0%" becomes 12.5 and shows as
        // "12,5%".
        v *= 100;
    }
    const qsizetype point = placeholders.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? placeholders : placeholders.left(point);
    int decimals = 0;
    if (point >= 0) {
        for (const QChar c : placeholders.mid(point + 1)) {
            // Decimals are the placeholders after the first ".", so "#,##0.00" gives 2.
            decimals += (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'));
        }
    }
    const bool grouped = intPart.contains(QLatin1Char(','));
    // Zeros before the point set the least number of whole digits, so "000" shows 7 as "007". With
    // none, a zero whole part is dropped, so "#.00" shows 0.5 as ",50".
    const int minWhole = int(intPart.count(QLatin1Char('0')));
    const bool negative = v < 0;
    // QString::number rounds the absolute value; the sign is added afterwards.
    QString text = QString::number(std::fabs(v), 'f', decimals);
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QString fraction = text.section(QLatin1Char('.'), 1);
    if (whole == QLatin1String("0") && minWhole == 0) {
        whole.clear();
    }
    while (whole.size() < minWhole) {
        whole.prepend(QLatin1Char('0'));
    }
    if (grouped) {
        whole = groupThousands(whole);
    }
    QString number = whole;
    if (decimals > 0) {
        number += QLatin1Char(',') + fraction;
    }
    // A value that rounds to zero gets no minus, so -0.004 with "0.00" shows "0,00".
    if (negative && signShown && (text.toDouble() != 0)) {
        number.prepend(QLatin1Char('-'));
    }
    // Literals before the first placeholder and after it keep their places.
    QString out;
    // The number takes the place of the first code token. Later code tokens vanish except for a
    // "%", so 0 "ks" with 5 gives "5 ks".
    bool placed = false;
    for (const Token& t : toks) {
        if (t.literal) {
            out += t.text;
        } else if (!placed) {
            out += number;
            placed = true;
        } else if (t.text.contains(QLatin1Char('%'))) {
            out += QLatin1Char('%');
        }
    }
    // A percent sign that no later token wrote out is added at the end.
    if (percent && !out.contains(QLatin1Char('%'))) {
        out += QLatin1Char('%');
    }
    return out;
}

// Czech names indexed by month (1 to 12) and by weekday (1 for Monday to 7), each minus one.
const std::array<const char*, 12> kMonthsShort{"led", "úno", "bře", "dub", "kvě", "čvn",
                                               "čvc", "srp", "zář", "říj", "lis", "pro"};
const std::array<const char*, 12> kMonths{"leden",  "únor",   "březen",   "duben",
                                          "květen", "červen", "červenec", "srpen",
                                          "září",   "říjen",  "listopad", "prosinec"};
const std::array<const char*, 7> kDaysShort{"po", "út", "st", "čt", "pá", "so", "ne"};
const std::array<const char*, 7> kDays{"pondělí", "úterý",  "středa", "čtvrtek",
                                       "pátek",   "sobota", "neděle"};

QString dateWithCode(double serial, const std::vector<Token>& toks, bool date1904) {
    const QDateTime at = serialDateTime(serial, date1904);
    const QDate d = at.date();
    const QTime t = at.time();
    // Any AM/PM or A/P anywhere in the code puts the hours of the whole code on the 12-hour clock.
    bool twelveHour = false;
    for (const Token& tok : toks) {
        if (!tok.literal && (tok.text.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                             tok.text.contains(QLatin1String("A/P"), Qt::CaseInsensitive))) {
            twelveHour = true;
        }
    }
    // Runs of one letter, with "m" read as minutes right after hours or right before seconds.
    struct Run {
        QChar letter;
        int length;
        bool literal;
        QString text;
    };
    std::vector<Run> runs;
    for (const Token& tok : toks) {
        if (tok.literal) {
            runs.push_back({QChar(), 0, true, tok.text});
            continue;
        }
        const QString s = tok.text;
        for (qsizetype i = 0; i < s.size();) {
            // AM/PM becomes "dop." or "odp." according to the 24-hour hour, before any 12-hour
            // conversion.
            if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                runs.push_back({QChar(), 0, true,
                                t.hour() < 12 ? QStringLiteral("dop.") : QStringLiteral("odp.")});
                i += 5;
                continue;
            }
            const QChar c = s[i].toLower();
            qsizetype j = i;
            // A run is one letter repeated in either case, so "MMM" and "mmm" are the same run of
            // length 3.
            while (j < s.size() && s[j].toLower() == c) {
                ++j;
            }
            if (QStringLiteral("ymdhs").contains(c)) {
                runs.push_back({c, int(j - i), false, {}});
            } else {
                // Code characters that are not date letters, such as ":" or ".", are copied as
                // text.
                runs.push_back({QChar(), 0, true, s.mid(i, j - i)});
            }
            i = j;
        }
    }
    QString out;
    QChar lastCode;
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run& r = runs[k];
        if (r.literal) {
            out += r.text;
            continue;
        }
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (r.letter == QLatin1Char('y')) {
            // One or two y show the last two digits of the year, zero-padded; three or more show
            // the full year.
            out += r.length <= 2 ? two(d.year() % 100) : QString::number(d.year());
        } else if (r.letter == QLatin1Char('d')) {
            // d and dd show the day of the month. ddd shows the short Czech weekday, and four or
            // more show the full name.
            out += r.length == 1   ? QString::number(d.day())
                   : r.length == 2 ? two(d.day())
                   : r.length == 3 ? QString::fromUtf8(kDaysShort[size_t(d.dayOfWeek() - 1)])
                                   : QString::fromUtf8(kDays[size_t(d.dayOfWeek() - 1)]);
        } else if (r.letter == QLatin1Char('h')) {
            int h = t.hour();
            if (twelveHour) {
                // On the 12-hour clock, 0 and 12 show as 12 and 13 shows as 1.
                h = h % 12 == 0 ? 12 : h % 12;
            }
            out += r.length == 1 ? QString::number(h) : two(h);
        } else if (r.letter == QLatin1Char('s')) {
            out += r.length == 1 ? QString::number(t.second()) : two(t.second());
        } else if (r.letter == QLatin1Char('m')) {
            // An m run means minutes when the previous code run was hours or the next code run is
            // seconds, whatever literals lie between. So "h:mm" and "mm:ss" show minutes, while
            // "dd.mm" shows the month.
            bool minutes = lastCode == QLatin1Char('h');
            for (size_t n = k + 1; n < runs.size() && !minutes; ++n) {
                if (!runs[n].literal) {
                    minutes = runs[n].letter == QLatin1Char('s');
                    break;
                }
            }
            // mmm and longer stay month names even right after hours.
            if (minutes && r.length <= 2) {
                out += r.length == 1 ? QString::number(t.minute()) : two(t.minute());
            } else {
                out += r.length == 1   ? QString::number(d.month())
                       : r.length == 2 ? two(d.month())
                       : r.length == 3 ? QString::fromUtf8(kMonthsShort[size_t(d.month() - 1)])
                                       : QString::fromUtf8(kMonths[size_t(d.month() - 1)]);
            }
        }
        lastCode = r.letter;
    }
    return out;
}

} // namespace

bool isDateFormat(const QString& code) {
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    for (const QString& section : sections(code)) {
        if (isDateCode(tokens(section))) {
            return true;
        }
    }
    return false;
}

// Negative serials, NaN and infinities are outside the calendar too.
bool serialInCalendar(double serial, bool date1904) {
    // 31.12.9999 is day 2958465 counted from 1900 and 2957003 from 1904.
    return std::isfinite(serial) && serial >= 0 && serial < (date1904 ? 2957004.0 : 2958466.0);
}

QDateTime serialDateTime(double serial, bool date1904) {
    qint64 days = qint64(std::floor(serial));
    // The part of a day is rounded to whole seconds. A part that rounds up to 86400, as 0.9999999
    // does, moves to midnight of the next day.
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Because of the two bases, serials 59 and 61 fall on consecutive calendar days.
    QDate base;
    if (date1904) {
        base = QDate(1904, 1, 1);
    } else {
        // Day 60 is the 29th of February 1900, which never was; the days before it count
        // from the last day of 1899.
        base = days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    }
    // The result is in UTC, so no time-zone or daylight-saving shift changes the clock fields.
    return QDateTime(base.addDays(days), QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// Built-in format ids map to codes with the day before the month. An unlisted id gives an empty
// code, which displayNumber shows in the general format.
QString builtinNumberFormat(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 14:
        return QStringLiteral("dd.mm.yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("dd.mm.yyyy h:mm");
    case 37:
    case 38:
        return QStringLiteral("#,##0");
    case 39:
    case 40:
        return QStringLiteral("#,##0.00");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    default:
        return {};
    }
}

// The section is chosen by sign. With 0;(0);"-", the value -5 uses "(0)" without its own minus and
// shows "(5)", while 0 shows "-".
QString displayNumber(double value, const QString& code, bool date1904) {
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
        code == QLatin1String("@")) {
        return general(value);
    }
    const QStringList parts = sections(code);
    // A second section is for negative numbers and writes its own sign; a third for zero.
    QString section = parts[0];
    bool signShown = true;
    // An empty second section is skipped, so "0;" formats negatives with the first section and a
    // minus.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
        signShown = false;
    } else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty()) {
        section = parts[2];
    }
    const std::vector<Token> toks = tokens(section);
    // A section that reads General uses the general format even when it was chosen by sign.
    if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        return general(value);
    }
    if (isDateCode(toks)) {
        // No day to show: the month and day names are never looked up out of their tables.
        if (!serialInCalendar(value, date1904)) {
            return general(value);
        }
        return dateWithCode(value, toks, date1904);
    }
    // A negative section formats the absolute value, and that section's own literals supply any
    // sign.
    return numberWithCode(signShown ? value : std::fabs(value), toks, signShown);
}

} // namespace pricelist
