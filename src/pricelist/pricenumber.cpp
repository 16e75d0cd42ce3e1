/*
 * Reads price text as shops write it into a Decimal of whole units and a scale, judges it for a
 * price line, converts it to haléř and formats it as "29,90 Kč". parsePriceNumber strips the
 * currency and sign, decides which of comma and dot is the decimal mark, checks the thousands
 * grouping and joins the digits. readPrice then rejects more than two decimals, telling a likely
 * thousands group apart, and negative prices, before toHaler converts. unitPrice scales a price by
 * a reference amount over the pack quantity in 128-bit arithmetic and rounds half away from zero
 * before formatKc writes it.
 */
#include "pricelist/pricenumber.h"

#include <QStringList>
#include <algorithm>

namespace pricelist {
namespace {

// Ordinary, no-break, narrow no-break and thin spaces always split groups, whatever
// parsePriceNumber chose as its group mark.
bool isGroupSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

// n / d rounded half away from zero; d > 0.
__int128 roundedDivide(__int128 n, __int128 d) {
    const bool negative = n < 0;
    const __int128 a = negative ? -n : n;
    // Equals floor(a/d + 1/2): 5/2 gives (10+2)/4 = 3, and -7/2 gives -4.
    const __int128 q = (2 * a + d) / (2 * d);
    return negative ? -q : q;
}

// Digits split by group marks: the first group 1 to 3 digits, the others exactly 3.
bool validGroups(const QStringList& groups) {
    // "1 299 000" splits into 1, 299 and 000, which pass; "12 34" fails on its two-digit second
    // group.
    for (int i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups[i].size();
        if (n == 0 || (i == 0 ? n > 3 : n != 3)) {
            return false;
        }
    }
    return true;
}

// The text without "Kč" before or after it and without the blanks around.
QString withoutCurrency(QString s) {
    s = s.trimmed();
    const QString kc = QStringLiteral("kč");
    // Only one "Kč" is removed, the suffix if there is one, else the prefix; case does not matter.
    if (s.endsWith(kc, Qt::CaseInsensitive)) {
        s.chop(2);
    } else if (s.startsWith(kc, Qt::CaseInsensitive)) {
        s.remove(0, 2);
    }
    return s.trimmed();
}

bool allDigits(const QString& s) {
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Decimal> parsePriceNumber(const QString& text) {
    QString s = withoutCurrency(text);
    bool negative = false;
    // The Unicode minus sign U+2212 counts as a minus too.
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QChar(0x2212))) {
        negative = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    // "29,-": whole crowns, as shops write them; any mark before it groups thousands.
    bool wholeCrowns = false;
    if (s.endsWith(QLatin1String(",-")) || s.endsWith(QLatin1String(".-"))) {
        s.chop(2);
        wholeCrowns = true;
    }
    if (s.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : s) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.') &&
            !isGroupSpace(c)) {
            return std::nullopt;
        }
    }
    const qsizetype commas = s.count(QLatin1Char(','));
    const qsizetype dots = s.count(QLatin1Char('.'));
    QChar decimalMark;
    QChar groupMark;
    // "1.299,-" takes the dot as a group mark and reads 1299 with scale 0; "1.299,5,-" has both
    // marks and is refused.
    if (wholeCrowns) {
        if (commas > 0 && dots > 0) {
            return std::nullopt;
        }
        groupMark = commas > 0 ? QLatin1Char(',') : QLatin1Char('.');
    } else if (commas > 0 && dots > 0) {
        // With both marks, the later one is the decimal mark and must appear once: "1.299,90"
        // gives decimal ',' and group '.'.
        decimalMark = s.lastIndexOf(QLatin1Char(',')) > s.lastIndexOf(QLatin1Char('.'))
                          ? QLatin1Char(',')
                          : QLatin1Char('.');
        groupMark = decimalMark == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        if ((decimalMark == QLatin1Char(',') ? commas : dots) != 1) {
            return std::nullopt;
        }
    } else if (commas == 1 || dots == 1) {
        decimalMark = commas == 1 ? QLatin1Char(',') : QLatin1Char('.');
    } else if (commas > 1 || dots > 1) {
        groupMark = commas > 1 ? QLatin1Char(',') : QLatin1Char('.');
    }
    QString whole = s;
    QString fraction;
    if (!decimalMark.isNull()) {
        const qsizetype at = s.indexOf(decimalMark);
        whole = s.left(at);
        fraction = s.mid(at + 1);
        // ",5" and "5," both pass, but a lone mark does not; a group space after the decimal mark
        // fails allDigits.
        if (!allDigits(fraction) || (fraction.isEmpty() && whole.isEmpty())) {
            return std::nullopt;
        }
    }
    // Group marks stand between digits only: never before the decimal mark or at either end.
    QString digits;
    // Starts with one empty group, and each mark opens a new one, so a mark at either end or two
    // in a row leaves an empty group that validGroups rejects.
    QStringList groups(QString{});
    for (const QChar c : whole) {
        if (isGroupSpace(c) || (!groupMark.isNull() && c == groupMark)) {
            groups.append(QString());
        } else {
            groups.last().append(c);
            digits.append(c);
        }
    }
    if (groups.size() > 1 && !validGroups(groups)) {
        return std::nullopt;
    }
    // The 15-digit cap keeps units well inside qint64 and every pow10 used later small.
    if (!allDigits(digits) || digits.size() + fraction.size() > 15 ||
        (digits.isEmpty() && fraction.isEmpty())) {
        return std::nullopt;
    }
    Decimal d;
    d.scale = int(fraction.size());
    // "1 299,90" gives digits "1299" and fraction "90", so units 129990 and scale 2.
    d.units = (digits + fraction).toLongLong();
    if (negative) {
        d.units = -d.units;
    }
    return d;
}

PriceReading readPrice(const QString& text) {
    const std::optional<Decimal> d = parsePriceNumber(text);
    if (!d) {
        return {PriceReading::Fault::NotANumber, 0};
    }
    if (d->scale > 2) {
        // One mark followed by three digits after one to three whole ones is how both a
        // thousands group and three decimals are written: "1,299", "12.500".
        QString s = text.trimmed();
        for (const QChar c : {QChar(u'-'), QChar(0x2212), QChar(u'+')}) {
            if (s.startsWith(c)) {
                s.remove(0, 1);
            }
        }
        s = withoutCurrency(s);
        const qsizetype at = std::max(s.indexOf(QLatin1Char(',')), s.indexOf(QLatin1Char('.')));
        // "1,299": the mark is at 1, the text is 5 long, and there is no leading zero, so
        // Ambiguous; "0,299" and "1,2999" report TooManyDecimals.
        const bool groupLike = d->scale == 3 && at >= 1 && at <= 3 && s.size() == at + 4 &&
                               s[0] != QLatin1Char('0') && allDigits(s.left(at));
        return {groupLike ? PriceReading::Fault::Ambiguous : PriceReading::Fault::TooManyDecimals,
                0};
    }
    // This check comes after the scale check, so "-0,001" reports TooManyDecimals; "-0" has units
    // 0 and passes.
    if (d->units < 0) {
        return {PriceReading::Fault::Negative, 0};
    }
    return {PriceReading::Fault::None, toHaler(*d)};
}

// Scale 0 or 1 multiplies, so 30 at scale 0 gives 3000; a larger scale rounds, so 2995 at scale 3
// gives 300.
qint64 toHaler(const Decimal& d) {
    if (d.scale <= 2) {
        return d.units * pow10(2 - d.scale);
    }
    return qint64(roundedDivide(d.units, pow10(d.scale - 2)));
}

QString formatKc(qint64 haler) {
    const bool negative = haler < 0;
    const qint64 a = negative ? -haler : haler;
    QString whole = QString::number(a / 100);
    // Spaces go in every three digits from the right: 129990 gives "1 299,90 Kč", and -5 gives
    // "-0,05 Kč".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) {
        whole.insert(at, QLatin1Char(' '));
    }
    return QStringLiteral("%1%2,%3 Kč")
        .arg(negative ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<PackUnit> parsePackUnit(const QString& text) {
    // Trimmed and lowercased, so " KG" and "Ks" match, and "m2" stands for m².
    const QString u = text.trimmed().toLower();
    if (u == QLatin1String("g")) {
        return PackUnit::Gram;
    }
    if (u == QLatin1String("kg")) {
        return PackUnit::Kilogram;
    }
    if (u == QLatin1String("ml")) {
        return PackUnit::Millilitre;
    }
    if (u == QLatin1String("l")) {
        return PackUnit::Litre;
    }
    if (u == QLatin1String("m")) {
        return PackUnit::Metre;
    }
    if (u == QStringLiteral("m²") || u == QLatin1String("m2")) {
        return PackUnit::SquareMetre;
    }
    if (u == QLatin1String("ks")) {
        return PackUnit::Piece;
    }
    return std::nullopt;
}

UnitPrice unitPrice(const Decimal& price, const Decimal& quantity, PackUnit unit, bool per100) {
    // Zero is tested on units, so "0,000" is caught too.
    if (quantity.units == 0) {
        return {UnitPriceFault::ZeroQuantity, {}};
    }
    // The reference amount in the pack's own unit, as a fraction num/den.
    qint64 num = 1;
    qint64 den = 1;
    QString per;
    switch (unit) {
    case PackUnit::Gram:
    case PackUnit::Millilitre: {
        const bool gram = unit == PackUnit::Gram;
        num = per100 ? 100 : 1000;
        per = per100 ? (gram ? QStringLiteral("100 g") : QStringLiteral("100 ml"))
                     : (gram ? QStringLiteral("kg") : QStringLiteral("l"));
        break;
    }
    case PackUnit::Kilogram:
    case PackUnit::Litre: {
        const bool kilo = unit == PackUnit::Kilogram;
        if (per100) {
            den = 10;
        }
        per = per100 ? (kilo ? QStringLiteral("100 g") : QStringLiteral("100 ml"))
                     : (kilo ? QStringLiteral("kg") : QStringLiteral("l"));
        break;
    }
    case PackUnit::Metre:
        per = QStringLiteral("m");
        break;
    case PackUnit::SquareMetre:
        per = QStringLiteral("m²");
        break;
    case PackUnit::Piece:
        per = QStringLiteral("ks");
        break;
    }
    // price * reference / quantity, in haléř:
    // (p / 10^ps) * 100 * (num / den) / (q / 10^qs)
    __int128 n = __int128(price.units) * 100 * num * pow10(quantity.scale);
    __int128 d = __int128(pow10(price.scale)) * quantity.units * den;
    // A negative quantity moves its sign to the numerator, because roundedDivide needs a positive
    // divisor.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const __int128 haler = roundedDivide(n, d);
    // The bound of 2^62 keeps the result, and its negation inside formatKc, within qint64.
    if (haler > __int128(1) << 62 || haler < -(__int128(1) << 62)) {
        return {UnitPriceFault::TooLarge, {}};
    }
    return {UnitPriceFault::None, formatKc(qint64(haler)) + QLatin1Char('/') + per};
}

QString saleLine(qint64 haler) {
    return QStringLiteral("Nejnižší cena za 30 dní: ") + formatKc(haler);
}

} // namespace pricelist
