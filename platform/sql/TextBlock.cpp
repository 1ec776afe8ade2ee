/*
 * Hands out strings by moving used_ forward through one reference-counted array, where each string
 * holds a reference of its own.
 */
#include "platform/sql/TextBlock.h"

namespace tf::sql {

void TextBlock::reset(qsizetype units)
{
    block_ = units > 0 ? QString::DataPointer(QTypedArrayData<char16_t>::allocate(units)) : QString::DataPointer();
    used_ = 0;
}

std::optional<QString> TextBlock::take(const char* utf8, qsizetype size)
{
    if (!block_.d_ptr() || size == 0 || used_ + size + 1 > block_.constAllocatedCapacity())
        return std::nullopt;
    char16_t* out = block_.data() + used_;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // used_ has not moved yet, so the next text overwrites the characters copied so far.
        if (c >= 0x80)
            return std::nullopt;
        out[i] = c;
    }
    // Every string Qt hands out ends in a terminator; utf16() relies on it.
    out[size] = u'\0';
    used_ += size + 1;
    // The string built below takes over this reference and drops it when it goes.
    block_.d_ptr()->ref();
    return QString(QString::DataPointer(block_.d_ptr(), out, size));
}

} // namespace tf::sql
