// Inline iteration over the stored cells of a reference (see FunctionContext.h).
#pragma once

#include <algorithm>

namespace vello::engine {

inline CellValue::Kind FunctionContext::kindOf(std::uint8_t stored) {
    return static_cast<CellValue::Kind>(stored & 0x07);
}

template <class Visit> void FunctionContext::forEachNonEmpty(const EvalValue& ref, Visit&& visit) const {
    if (ref.type != EvalValue::Type::Ref || !ref.sheet) return;
    for (int c = ref.area.firstColumn; c <= ref.area.lastColumn; ++c) {
        ColumnSlice s = columnSlice(ref, c);
        int last = std::min(ref.area.lastRow, s.count);
        for (int r = ref.area.firstRow; r <= last; ++r) {
            std::uint8_t k = s.kinds[r - 1];
            CellValue::Kind kind = kindOf(k);
            if (kind == CellValue::Kind::Empty) continue;
            CellView v;
            v.kind = kind;
            v.row = r;
            v.column = c;
            double n = s.numbers[r - 1];
            switch (kind) {
            case CellValue::Kind::Text: v.text = textOf(ref, n); break;
            case CellValue::Kind::Error: v.error = static_cast<ErrorCode>(static_cast<int>(n)); break;
            default: v.number = n; break;
            }
            if (!visit(static_cast<const CellView&>(v))) return;
        }
    }
}

} // namespace vello::engine
