#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// An INI text file held in memory: read once when the object is made, written back whole by
// UpdateFile(). Sections and keys keep the order they had in the file (new ones follow in the order
// they were written), other sections and keys of the file survive a save, and names compare without
// regard to ASCII case. A missing or unreadable file reads as empty, so every read gives its default.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &fileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer; any value other than 0 is true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    qint64 ReadInt64(const QString &section, const QString &key, qint64 defaultValue) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteInt64(const QString &section, const QString &key, qint64 value);

    // Saves atomically: on failure the previous file stays as it was and TKError("Error in writing
    // data") is raised.
    void UpdateFile();

    // The integer syntax of the reads above: optional sign, then decimal digits or hexadecimal
    // digits after "$" or "0x". Hexadecimal may use the whole bit width ("$FFFFFFFF" is -1).
    static bool parseInteger(const QString &text, int &value);
    static bool parseInt64(const QString &text, qint64 &value);

private:
    struct Data;
    QString m_fileName;
    std::unique_ptr<Data> d;
};
