#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one place where texts cross into the document engine, which speaks
// UTF-8 keys and strings and UTF-32 texts and accepts Unicode scalars only.
// A lone surrogate of a QString becomes U+FFFD, one scalar for one, so
// offsets counted on the QString stay right.
namespace tf::EngineText {

std::u32string scalars(QStringView text);
std::string utf8(QStringView text);
QString fromScalars(std::u32string_view scalars);
QString fromUtf8(std::string_view utf8);

std::span<const std::uint8_t> bytes(const QByteArray& data);
QByteArray bytes(const std::vector<std::uint8_t>& data);

} // namespace tf::EngineText
