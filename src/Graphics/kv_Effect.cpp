/*
 * Holds an effect's techniques, deletes them along with it and finds them by a linear scan.
 */
#include "Graphics/kv_Effect.h"

#include "Core/kv_String.h"
#include "Graphics/kv_Technique.h"

namespace Korvane
{
    CEffect::~CEffect() { m_Techniques.DeleteAll(); }

    void CEffect::AddTechnique(CTechnique* pTechnique)
    {
        if (pTechnique != nullptr)
            m_Techniques.Add(pTechnique);
    }

    CTechnique* CEffect::FindTechnique(const std::string& name) const
    {
        // Names that differ just in case count as duplicates, and the earliest in the list wins.
        for (CTechnique* pTechnique : m_Techniques)
            if (pTechnique != nullptr && EqualsNoCase(pTechnique->GetName(), name))
                return pTechnique;
        return nullptr;
    }
}
