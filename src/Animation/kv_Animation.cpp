/*
 * Holds an animation's data and the step that turns drivers into values. An animation owns its
 * layers, and a layer pairs each binding with a value triple at the same index. Evaluation passes
 * a target and a binding's drivers to ApplyDrivers, directly or through the callback stored in the
 * binding, and the results land in the target's float components.
 */
#include "Animation/kv_Animation.h"

#include "Core/kv_DumpWriter.h"
#include "Scene/kv_Object3D.h"

namespace Korvane
{
    void ApplyDrivers(IVariable& value, const AnimationDrivers& drivers, int iBlendMode, double t)
    {
        // Drivers write floats; an integer variable has no float to write.
        if (value.GetType() == VARIABLE_TYPE_INTEGER || value.GetByteSize() != value.GetComponentCount() * sizeof(float))
            return;
        // The size test above lets through values made purely of floats: three components in 12
        // bytes pass, one component in 8 bytes does not.
        float* pComponents = static_cast<float*>(value.GetValuePtr());
        if (pComponents == nullptr)
            return;
        // A script may list more drivers than the value has components.
        const size_t uiCount = drivers.size() < value.GetComponentCount() ? drivers.size() : value.GetComponentCount();
        for (size_t i = 0; i < uiCount; ++i)
        {
            CVariableDriver* pDriver = drivers[i].get();
            if (pDriver == nullptr)
                continue;
            // A driver without a parameter is asked for its value alone; the others are sampled at
            // t.
            float r = pDriver->GetParameterClass() == DRIVER_PARAMETER_CLASS_NONE ? pDriver->Evaluate() : pDriver->Evaluate(t);
            // Adding uses what the component holds now: a driver result of 0.5 on a component at
            // 2.0 stores 2.5.
            if (iBlendMode == ANIMATION_BLEND_ADD)
                r += pComponents[i];
            pComponents[i] = r;
        }
    }

    void ApplyDriversCallback(IVariable* pTarget, const AnimationDrivers& drivers, int iBlendMode, double t)
    {
        if (pTarget != nullptr)
            ApplyDrivers(*pTarget, drivers, iBlendMode, t);
    }

    void CAnimationLayer::Resize(uint32_t n)
    {
        // Both arrays must keep the same length, since callers use one index for a binding and its
        // triple and neither getter checks it. Growing may move the elements, so references taken
        // earlier no longer hold.
        m_Bindings.resize(n);
        m_ValueTriples.resize(n);
    }

    void CAnimationLayer::Dump(CDumpWriter& writer) const
    {
        CNamed::Dump(writer);
        writer.PrintLine("Bindings count = %u", static_cast<unsigned>(m_Bindings.size()));
        writer.PrintLine("Blend mode = %d", m_iBlendMode);
        for (const SAnimationTrackBinding& binding : m_Bindings)
            writer.PrintLine("Binding %s: channel %d, %u drivers", binding.m_strProperty.c_str(), binding.m_iChannel,
                             static_cast<unsigned>(binding.m_Drivers.size()));
    }

    CAnimation::CAnimation() : CSpannable(SPANNABLE_TRACK_OR_ANIMATION), CAsset(ASSET_KIND_ANIMATION) {}

    CAnimation::~CAnimation()
    {
        // Layers are the only objects deleted here; the three object lists refer to objects owned
        // elsewhere.
        m_Layers.DeleteAll();
    }

    void CAnimation::SetDuration(double d)
    {
        // The maximum is an end time, not a length: a start of 0 and d of 4 give the window 0 to
        // 4.
        m_Window.SetMaximum(m_Window.GetMinimum() + d);
        m_Window.SetMaximumActive(true);
    }

    CAnimationLayer* CAnimation::AddLayer()
    {
        CAnimationLayer* pLayer = new CAnimationLayer();
        m_Layers.Add(pLayer);
        return pLayer;
    }

    void CAnimation::AddObject(CObject3D* pObject)
    {
        if (pObject != nullptr)
            m_Objects.Add(pObject);
    }

    void CAnimation::AddCameraObject(CObject3D* pObject)
    {
        if (pObject != nullptr)
            m_CameraObjects.Add(pObject);
    }

    void CAnimation::AddLightObject(CObject3D* pObject)
    {
        if (pObject != nullptr)
            m_LightObjects.Add(pObject);
    }

    void CAnimation::Dump(CDumpWriter& writer) const
    {
        CAsset::Dump(writer);
        writer.PrintLine("Duration = %f", GetDuration());
        writer.PrintLine("Objects count = %u", m_Objects.GetCount());
        writer.PrintLine("Layers count = %u", m_Layers.GetCount());
        writer.BeginBlock();
        for (const CAnimationLayer* pLayer : m_Layers)
            pLayer->Dump(writer);
        writer.EndBlock();
    }
}
