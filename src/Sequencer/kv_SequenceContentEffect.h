#pragma once

#include "Sequencer/kv_PostProcessingEffects.h"
#include "Sequencer/kv_SequenceContentProcessing.h"

namespace Korvane
{
    class CAssetsManager;
    struct SSequenceContentRead;

    // Every post-processing effect, driven by its row of the effect table: the
    // record's fields go into the variables bound under the row's names each
    // frame, and the same variables are what animation bindings address as
    // "<effect>.<name>".
    class CSequenceContentEffect : public CSequenceContentProcessing
    {
    public:
        explicit CSequenceContentEffect(const SPostProcessingEffect& effect);
        ~CSequenceContentEffect() override = default;

        const SPostProcessingEffect& GetEffect() const { return m_Effect; }
        // The record as an effect record (null for a record of another kind),
        // found when the record is set.
        const SSequenceContentEffectData* GetEffectData() const { return m_pEffectData; }
        void SetData(SSequenceContentData* pData) override;

        // Writes every field the row writes into its bound variable; a field
        // without a variable is skipped.
        void UpdateParameters(float fProgress) override;
        IVariable* FindAnimatedValue(const std::string& strName) override;
        // Keeps the variable for the field of that name (ignoring case) when its
        // type holds the field's values; the last stage to declare it wins.
        void BindVariable(const std::string& property, IVariable* pVariable) override;

        // The variable bound for field i of the row, or null.
        IVariable* GetBoundVariable(uint32_t i) const { return i < EFFECT_MAX_FIELDS ? m_pBound[i] : nullptr; }

    protected:
        void OnTechniqueStateSet(CTechniqueState* pState) override;

    private:
        const SPostProcessingEffect& m_Effect;
        IVariable* m_pBound[EFFECT_MAX_FIELDS] = {};
        const SSequenceContentEffectData* m_pEffectData = nullptr; // the record's, not owned
    };

    // The effect block of a TYPE of the table: its record read from the
    // CONTENT entity and its technique state found in the given manager.
    CSequenceContentEffect* MakeEffectContent(const SPostProcessingEffect& effect, const CEntity& content, const std::string& strName,
                                              CAssetsManager* pTechniqueStates);
    // The content-type table's factory of the 23 effect TYPEs: technique
    // states come from the current scene (the node being read when there is
    // none).
    CSequenceContent* MakePostProcessingContent(const SSequenceContentRead& read);
}
