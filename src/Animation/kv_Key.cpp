/*
 * Copies a plain key and prints the two fields that every key class here shares.
 */
#include "Animation/kv_Key.h"

#include "Core/kv_DumpWriter.h"

namespace Korvane
{
    CKey* CKey::Clone() const
    {
        return new CKey(*this);
    }

    void CKey::Dump(CDumpWriter& writer) const
    {
        writer.PrintLine("Value = %f", static_cast<double>(m_fValue));
        writer.PrintLine("Time = %f", m_dTime);
    }
}
