#pragma once

#include "features/autofill/autofill_models.h"

#include <QString>

// The value a mapping gives the field key, or "<missing>" when it gives none (so a comparison
// names what was left out).
inline QString valueOf(const FieldValues &values, const QString &key)
{
    for (const auto &[k, v] : values) {
        if (k == key)
            return v;
    }
    return QStringLiteral("<missing>");
}

#include "features/autofill/field_row.h"

// A site's rows as their keys and values, in fill order.
inline FieldValues valuesOf(const FieldRows &rows)
{
    FieldValues values;
    for (const FieldRow &row : rows)
        values.append({row.key, row.value});
    return values;
}
