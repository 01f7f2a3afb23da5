#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"

#include <string>

namespace Korvane
{
    class CTechnique;

    // A named set of techniques and the folder its scripts live in (under
    // "Effects\"). Owns its techniques; an effect must outlive every technique
    // state built from them.
    class CEffect : public CAsset
    {
    public:
        CEffect() : CAsset(ASSET_KIND_EFFECT) {}
        ~CEffect() override;

        CEffect(const CEffect&) = delete;
        CEffect& operator=(const CEffect&) = delete;

        // Takes ownership.
        void AddTechnique(CTechnique* pTechnique);
        // The first technique whose name equals the given one ignoring case.
        CTechnique* FindTechnique(const std::string& name) const;
        const CArrayPtr<CTechnique>& GetTechniques() const { return m_Techniques; }

        bool GetPassStates() const { return m_bPassStates; }
        void SetPassStates(bool bPassStates) { m_bPassStates = bPassStates; }
        const std::string& GetFolder() const { return m_strFolder; }
        void SetFolder(const std::string& strFolder) { m_strFolder = strFolder; }

    private:
        bool m_bPassStates = false;
        std::string m_strFolder;
        CArrayPtr<CTechnique> m_Techniques;
    };
}
