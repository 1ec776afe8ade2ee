/*
 * Converts texts and bytes between Qt's types and those of the document engine. Both outgoing text
 * forms pass through scalars, which replaces surrogates, so utf8 never encodes one. Towards the
 * engine, bytes gives a view; from the engine, it makes a copy.
 */
#include "core/pages/EngineText.h"

#include "core/model/values/Text.h"

namespace tf::EngineText {

namespace {

constexpr char32_t replacement = U'\uFFFD';

bool isSurrogate(char32_t scalar)
{
    return scalar >= 0xD800 && scalar <= 0xDFFF;
}

} // namespace

std::u32string scalars(QStringView text)
{
    std::u32string out = Text::scalars(text);
    for (char32_t& c : out) {
        if (isSurrogate(c)) {
            c = replacement;
        }
    }
    return out;
}

std::string utf8(QStringView text)
{
    std::string out;
    // One byte per UTF-16 unit is exact for ASCII; other text may make the string grow.
    out.reserve(static_cast<size_t>(text.size()));
    for (char32_t c : scalars(text)) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes: U+00E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Four bytes: U+1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QString fromScalars(std::u32string_view scalars)
{
    return Text::fromScalars(scalars);
}

QString fromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The span borrows the array's memory, so it is valid only while data lives unchanged.
std::span<const std::uint8_t> bytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

QByteArray bytes(const std::vector<std::uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

} // namespace tf::EngineText
