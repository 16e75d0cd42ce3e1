/*
 * Reads and writes named price-list mappings as keys of one profile section; each value is the
 * text that mappingToText makes and mappingFromText reads back. Names are trimmed on every lookup
 * and write, so " Ceník " and "Ceník" reach the same key. saveMapping does not check the name with
 * isMappingName itself.
 */
#include "pricelist/savedmappings.h"

#include "platform/codepage.h"

namespace pricelist {

QStringList savedMappingNames(const platform::Profile& ini) {
    return ini.keys(QString::fromLatin1(kMappingSection));
}

std::optional<PriceListMapping> savedMapping(const platform::Profile& ini, const QString& name) {
    const QString section = QString::fromLatin1(kMappingSection);
    if (!ini.hasKey(section, name.trimmed())) {
        return std::nullopt;
    }
    return mappingFromText(ini.readString(section, name.trimmed(), QString()));
}

bool isMappingName(const QString& name) {
    const QString n = name.trimmed();
    for (const QChar c : n) {
        // Code points below 0x20 and DEL are refused, so a tab or line break cannot split the
        // key's line.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    // A name the code page lacks a character of would be saved with "?" for it.
    return !n.isEmpty() && !n.contains(QLatin1Char('=')) && !n.contains(QLatin1Char('[')) &&
           !n.contains(QLatin1Char(']')) && !n.startsWith(QLatin1Char(';')) &&
           platform::fitsCp1250(n);
}

void saveMapping(platform::Profile& ini, const QString& name, const PriceListMapping& mapping) {
    ini.writeString(QString::fromLatin1(kMappingSection), name.trimmed(), mappingToText(mapping));
    // Written at once, so each saved mapping reaches the file before the call returns.
    ini.save();
}

} // namespace pricelist
