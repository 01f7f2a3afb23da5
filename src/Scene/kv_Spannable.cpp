/*
 * Stores the kind at construction and deletes the owned triggers at destruction.
 */
#include "Scene/kv_Spannable.h"

#include "Scene/kv_Trigger.h"

namespace Korvane
{
    CSpannable::CSpannable(int iKind)
        : m_iSpannableKind(iKind)
    {
    }

    CSpannable::~CSpannable()
    {
        m_Triggers.DeleteAll();
    }
}
