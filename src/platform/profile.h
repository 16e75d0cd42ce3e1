// A profile (INI) file that keeps what it does not know: sections and keys are matched without
// regard to case, key order and foreign keys and sections stay in place, and a write replaces
// one value where it stands. Texts in the file are Windows-1250.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

class Profile {
  public:
    // Reads the file when it exists; a missing or unreadable file, or one that is no regular
    // file (a FIFO, a device), reads as empty.
    explicit Profile(QString path);

    const QString& path() const { return path_; }
    // The text after "=", blanks around it removed, at most 2047 characters;
    // `fallback` when the section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    bool hasKey(const QString& section, const QString& key) const;
    // The keys of a section in file order, as they are spelt there; empty when it is missing.
    QStringList keys(const QString& section) const;
    // Replaces the key's value in place, or adds the key at the end of its section, or the
    // section at the end of the file. Throws platform::Error (Czech) for a key or value that
    // would not read back the same; see unwritable().
    void writeString(const QString& section, const QString& key, const QString& value);
    // Why `key`=`value` cannot stand in the file as one line that reads back the same: a line
    // break in either, a key that is empty, holds "=" or starts with "[" or ";", a value
    // longer than kMaxValueLength. nullopt when it can.
    static std::optional<QString> unwritable(const QString& key, const QString& value);
    // Writes the file atomically. Throws platform::Error("Unable to write to <path>").
    void save() const;

    static constexpr int kMaxValueLength = 2047;

  private:
    int findSection(const QString& section) const;
    int sectionEnd(int sectionLine) const;
    int findKey(int sectionLine, const QString& key) const;

    QString path_;
    QStringList lines_;
    QString eol_ = QStringLiteral("\n");
};

} // namespace platform
