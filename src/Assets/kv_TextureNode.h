#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Color.h"
#include "Core/kv_Tree.h"

#include <cstdint>
#include <string>

namespace Korvane
{
    class CTexture2D;
    class IVariable;

    enum ETextureNodeClass : int
    {
        TEXTURE_NODE_CLASS_GENERATOR = 0,
        TEXTURE_NODE_CLASS_DEFORMER = 1,
        TEXTURE_NODE_CLASS_MIXER = 2,
        TEXTURE_NODE_CLASS_FILTER = 3,
        TEXTURE_NODE_CLASS_TEXTURE = 4,
    };

    // One node of a procedural texture tree. The tree links nodes through their children; the input slots
    // (as many as the class has inputs) are a second, separate wiring that starts empty: a slot left unset
    // reads as an input that is not dirty and gives nothing. No node makes an output texture yet: Update
    // settles the dirty flag and returns the output, which stays null.
    class CTextureNode : public CTreeNode
    {
    public:
        CTextureNode(int iNodeClass, uint32_t uiInputCount);
        ~CTextureNode() override = default;

        CTextureNode(const CTextureNode&) = delete;
        CTextureNode& operator=(const CTextureNode&) = delete;

        // The class's update work; returns the output.
        virtual CTexture2D* Update() = 0;
        // True unless some set input's QueryInputs is true.
        virtual bool QueryInputs();
        virtual CColor GetColor(uint32_t x, uint32_t y);
        virtual float GetFactor() const { return 1.0f; }
        // Passes the call on to every set input.
        virtual void PropagateToInputs();

        int GetNodeClass() const { return m_iNodeClass; }
        bool IsDirty() const { return m_bDirty; }
        void SetDirty(bool bDirty) { m_bDirty = bDirty; }
        CTexture2D* GetOutput() const { return m_pOutput; }
        const CColor& GetNodeColor() const { return m_Color; }

        uint32_t GetInputCount() const { return m_Inputs.GetCount(); }
        // Null for an unset slot or one past the class's inputs.
        CTextureNode* GetInput(uint32_t uiSlot) const;
        // Sets one slot. Refused (false) past the class's inputs and for a node whose own inputs lead back
        // here, since the input walks would then never end.
        bool SetInput(uint32_t uiSlot, CTextureNode* pNode);

        // The SOURCE a filter, mixer or texture script names; kept for what will read it, used by nothing.
        const std::string& GetSource() const { return m_strSource; }
        void SetSource(const std::string& strSource) { m_strSource = strSource; }

    protected:
        // True when this node can be reached from pStart through set input slots (pStart included).
        bool IsReachableThroughInputs(const CTextureNode* pStart) const;

        CColor m_Color;
        CTexture2D* m_pOutput = nullptr; // not owned
        CArrayPtr<CTextureNode> m_Inputs; // not owned: the tree owns every node
        bool m_bDirty = true;
        int m_iNodeClass;
        std::string m_strSource;
    };

    enum ETextureGeneratorKind : int
    {
        TEXTURE_GENERATOR_BOOGIE_CIRCLES = 0,
        TEXTURE_GENERATOR_PLASMA = 6,
    };

    class CTextureNodeGenerator : public CTextureNode
    {
    public:
        explicit CTextureNodeGenerator(int iGeneratorKind) : CTextureNode(TEXTURE_NODE_CLASS_GENERATOR, 0), m_iGeneratorKind(iGeneratorKind) {}

        CTexture2D* Update() override { return m_pOutput; }
        int GetGeneratorKind() const { return m_iGeneratorKind; }

    protected:
        int m_iGeneratorKind;
    };

    class CTextureNodeGeneratorBoogieCircles2 : public CTextureNodeGenerator
    {
    public:
        CTextureNodeGeneratorBoogieCircles2() : CTextureNodeGenerator(TEXTURE_GENERATOR_BOOGIE_CIRCLES) {}

        CColor GetColor(uint32_t x, uint32_t y) override;

        uint32_t m_uiElementCount = 0;
        uint32_t m_uiColorsPerElement = 0;
        float m_fStartAngle = 0.0f; // degrees
        uint32_t m_uiColor0 = 0;
        uint32_t m_uiColor1 = 0;
    };

    enum EPlasmaStyle : int
    {
        PLASMA_STYLE_VERTICAL = 0,
        PLASMA_STYLE_HORIZONTAL = 1,
        PLASMA_STYLE_SLOPED = 2,
        PLASMA_STYLE_STRUCTURAL = 3,
        PLASMA_STYLE_CIRCULAR = 4,
        PLASMA_STYLE_RANDOM = 5,
    };

    class CTextureNodeGeneratorPlasma : public CTextureNodeGenerator
    {
    public:
        explicit CTextureNodeGeneratorPlasma(int iStyle) : CTextureNodeGenerator(TEXTURE_GENERATOR_PLASMA), m_iStyle(iStyle) {}

        // Structural and circular plasmas give their pattern at (x, y) over a 1024 x 1024 grid as a grey
        // (v, v, v, 1), which becomes the plasma colour; other styles give the plasma colour as it is.
        CColor GetColor(uint32_t x, uint32_t y) override;

        int GetStyle() const { return m_iStyle; }

        CColor m_PlasmaColor;
        int m_iColorCount = -1;
        int m_iPixelSizeCode = 0;

    private:
        int m_iStyle;
    };

    class CTextureNodeDeformer : public CTextureNode
    {
    public:
        CTextureNodeDeformer() : CTextureNode(TEXTURE_NODE_CLASS_DEFORMER, 1) {}

        CTexture2D* Update() override { return m_pOutput; }
    };

    class CTextureDeformerSineDistort : public CTextureNodeDeformer
    {
    public:
        // Settled once it has something to distort: clean when the node has a child.
        CTexture2D* Update() override;
        CColor GetColor(uint32_t x, uint32_t y) override;

        float m_fAmplitude = 0.0f;
        uint32_t m_uiPixelsPerPeriod = 0;
        CColor m_DistortColor;
    };

    enum ETextureFilterKind : int
    {
        TEXTURE_FILTER_TO_MASK = 0,
        TEXTURE_FILTER_INVERSE = 1,
        TEXTURE_FILTER_TWIRL = 2,
    };

    class CTextureNodeFilter : public CTextureNode
    {
    public:
        explicit CTextureNodeFilter(int iFilterKind) : CTextureNode(TEXTURE_NODE_CLASS_FILTER, 1), m_iFilterKind(iFilterKind) {}

        CTexture2D* Update() override { return m_pOutput; }
        CColor GetColor(uint32_t x, uint32_t y) override;
        int GetFilterKind() const { return m_iFilterKind; }

    private:
        int m_iFilterKind;
    };

    class CTextureNodeFilterTwirl : public CTextureNodeFilter
    {
    public:
        CTextureNodeFilterTwirl() : CTextureNodeFilter(TEXTURE_FILTER_TWIRL) {}

        float m_fRadius = 0.0f;
        float m_fAngle = 0.0f; // radians
    };

    enum ETextureMixerKind : int
    {
        TEXTURE_MIXER_AND = 0,
        TEXTURE_MIXER_BLEND = 2,
    };

    class CTextureNodeMixer : public CTextureNode
    {
    public:
        CTextureNodeMixer(int iMixerKind, uint32_t uiInputCount) : CTextureNode(TEXTURE_NODE_CLASS_MIXER, uiInputCount), m_iMixerKind(iMixerKind) {}

        // Updates a dirty mask node first; the mixer ends clean.
        CTexture2D* Update() override;
        int GetMixerKind() const { return m_iMixerKind; }

        const std::string& GetMaskName() const { return m_strMaskName; }
        void SetMaskName(const std::string& strName) { m_strMaskName = strName; }
        CTextureNode* GetMaskNode() const { return m_pMaskNode; }
        // The mixer itself cannot be its mask.
        bool SetMaskNode(CTextureNode* pNode);

    private:
        std::string m_strMaskName;
        int m_iMixerKind;
        CTextureNode* m_pMaskNode = nullptr; // not owned
    };

    // Blends its two inputs by an alpha variable. Nothing binds the inputs or the variable while a script is
    // read: an unset input is neither dirty nor gives anything, and without a variable alpha is 0, so a
    // tree with a BLEND node loads and evaluates.
    class CTextureNodeBlend : public CTextureNodeMixer
    {
    public:
        static constexpr uint32_t INPUT_COUNT = 2;

        CTextureNodeBlend() : CTextureNodeMixer(TEXTURE_MIXER_BLEND, INPUT_COUNT) {}

        // The mixer's update, then alpha := the variable's first float (0 without one); the blend must render
        // again when an input is dirty or alpha changed since the last update.
        CTexture2D* Update() override;
        CColor GetColor(uint32_t x, uint32_t y) override;

        IVariable* GetAlphaVariable() const { return m_pAlphaVariable; }
        void SetAlphaVariable(IVariable* pVariable) { m_pAlphaVariable = pVariable; }
        float GetLastAlpha() const { return m_fLastAlpha; }
        // What the last Update found: a dirty input or a new alpha.
        bool NeedsRender() const { return m_bNeedsRender; }

        std::string m_strBlendTexture0;
        std::string m_strBlendTexture1;
        std::string m_strAlphaName;
        std::string m_strTransition;

    private:
        float ReadAlpha() const;

        IVariable* m_pAlphaVariable = nullptr; // not owned
        float m_fLastAlpha = 0.0f;
        bool m_bNeedsRender = false;
    };

    // A texture leaf with four inputs; asking its inputs never makes it report.
    class CTextureNodeTexture2 : public CTextureNode
    {
    public:
        static constexpr uint32_t INPUT_COUNT = 4;

        CTextureNodeTexture2() : CTextureNode(TEXTURE_NODE_CLASS_TEXTURE, INPUT_COUNT) {}

        CTexture2D* Update() override;
        bool QueryInputs() override;
        CColor GetColor(uint32_t x, uint32_t y) override;

    protected:
        CColor m_TextureColor;
    };

    class CTextureNodeTextureBitmap : public CTextureNodeTexture2
    {
    };
}
