#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace velor::cli {

// Streaming JSON (UTF-8, indented by four blanks). Large assessments print tens of
// thousands of objects; building a document tree first would cost more than reading the
// files did.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Keys are escaped like values: a key read from a data file may hold any character.
    void key(const char* name);
    void key(const QString& name);
    void value(const QString& text);
    void value(const char* text) { value(QString::fromUtf8(text)); }
    void value(int number);
    void value(bool flag);
    void null();

    template <typename T>
    void field(const char* name, const T& v)
    {
        key(name);
        value(v);
    }
    template <typename T>
    void field(const QString& name, const T& v)
    {
        key(name);
        value(v);
    }

    const QByteArray& data() const { return m_out; }

private:
    void open(char bracket);
    void close(char bracket);
    void beforeValue();
    void newline();
    // A JSON string of UTF-8 bytes, quoted and escaped.
    void appendString(const char* p, qsizetype n);

    QByteArray m_out;
    std::vector<bool> m_hasItems; // per open level
    bool m_afterKey = false;
};

} // namespace velor::cli
