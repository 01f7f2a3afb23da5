#pragma once

#include "Animation/kv_Counter.h"
#include "Assets/kv_Asset.h"
#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Named.h"
#include "Scene/kv_Spannable.h"
#include "Scene/kv_Variable.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvane
{
    class CDumpWriter;
    class CObject3D;
    class IVariable;

    // What a track binding drives.
    enum EChannelType : int
    {
        CHANNEL_PROPERTY = 0, // a named value of an animatable (a content parameter)
        CHANNEL_TRANSLATION = 1,
        CHANNEL_ROTATION = 2,
        CHANNEL_SCALE = 3,
        CHANNEL_COLOR = 6,
        CHANNEL_FOV = 17,
        CHANNEL_VISIBILITY = 18,
        CHANNEL_CUSTOM = 19,
    };

    enum EAnimationBlendMode : int
    {
        ANIMATION_BLEND_REPLACE = 0,
        ANIMATION_BLEND_ADD = 2,
    };

    using AnimationDrivers = std::vector<std::unique_ptr<CVariableDriver>>;

    // Driver i writes component i of the value: without argument for a driver
    // of parameter class 1, else at time t; blend mode 2 adds to what the
    // component holds. Drivers past the value's component count write nothing,
    // a null driver (a type the reader did not know) leaves its component, and
    // a value without float components is not written.
    void ApplyDrivers(IVariable& value, const AnimationDrivers& drivers, int iBlendMode, double t);
    // The apply operation bindings keep: ApplyDrivers on a target that is there.
    void ApplyDriversCallback(IVariable* pTarget, const AnimationDrivers& drivers, int iBlendMode, double t);

    using FApplyDrivers = void (*)(IVariable* pTarget, const AnimationDrivers& drivers, int iBlendMode, double t);

    // One driven value: a transform channel of an object, a camera's field of
    // view, a material colour, an orbit angle or a content parameter.
    struct SAnimationTrackBinding
    {
        std::string m_strProperty;
        int m_iChannel = CHANNEL_PROPERTY;
        AnimationDrivers m_Drivers;          // owned; driver i drives component i
        IVariable* m_pTarget = nullptr;      // not owned
        CObject3D* m_pOwner = nullptr;       // not owned
        float m_fWeight = 0.0f;              // read, not used by the evaluation
        FApplyDrivers m_pfnApply = nullptr;
    };

    // Where the transform channels of one binding collect their results before
    // they are written into the owner's transform.
    struct SAnimationValueTriple
    {
        CVariableFloat3 m_Translation;
        CVariableFloat3 m_Rotation;
        CVariableFloat3 m_Scale;
    };

    class CAnimationLayer : public CNamed
    {
    public:
        CAnimationLayer() = default;
        ~CAnimationLayer() override = default;

        // Makes room for n empty bindings and their zero value triples.
        void Resize(uint32_t n);
        uint32_t GetBindingCount() const { return static_cast<uint32_t>(m_Bindings.size()); }
        SAnimationTrackBinding& GetBinding(uint32_t i) { return m_Bindings[i]; }
        const SAnimationTrackBinding& GetBinding(uint32_t i) const { return m_Bindings[i]; }
        SAnimationValueTriple& GetValueTriple(uint32_t i) { return m_ValueTriples[i]; }
        const SAnimationValueTriple& GetValueTriple(uint32_t i) const { return m_ValueTriples[i]; }

        int GetBlendMode() const { return m_iBlendMode; }
        void SetBlendMode(int iBlendMode) { m_iBlendMode = iBlendMode; }

        void Dump(CDumpWriter& writer) const override;

    private:
        std::vector<SAnimationTrackBinding> m_Bindings;
        std::vector<SAnimationValueTriple> m_ValueTriples;
        int m_iBlendMode = ANIMATION_BLEND_REPLACE;
    };

    // Which objects take part in a stretch of motion, and layers of bindings
    // that say how values change over its time.
    class CAnimation : public CSpannable, public CAsset
    {
    public:
        CAnimation();
        ~CAnimation() override;

        // The window runs from the start (0) for d seconds.
        void SetDuration(double d);
        double GetDuration() const { return m_Window.GetMaximum() - m_Window.GetMinimum(); }
        double GetStart() const { return m_Window.GetMinimum(); }

        // Appends a new empty layer and returns it; the animation owns it.
        CAnimationLayer* AddLayer();
        uint32_t GetLayerCount() const { return m_Layers.GetCount(); }
        CAnimationLayer* GetLayer(uint32_t i) const { return i < m_Layers.GetCount() ? m_Layers.Get(i) : nullptr; }

        // Objects are referenced, not owned; null is refused.
        void AddObject(CObject3D* pObject);
        void AddCameraObject(CObject3D* pObject);
        void AddLightObject(CObject3D* pObject);
        const CArrayPtr<CObject3D>& GetObjects() const { return m_Objects; }
        const CArrayPtr<CObject3D>& GetCameraObjects() const { return m_CameraObjects; }
        const CArrayPtr<CObject3D>& GetLightObjects() const { return m_LightObjects; }

        void Dump(CDumpWriter& writer) const override;

    private:
        CArrayPtr<CObject3D> m_Objects;
        CArrayPtr<CObject3D> m_CameraObjects;
        CArrayPtr<CObject3D> m_LightObjects;
        CCounter<double> m_Window;
        CArrayPtr<CAnimationLayer> m_Layers; // owned
    };
}
