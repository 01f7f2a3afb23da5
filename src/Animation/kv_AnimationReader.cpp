/*
 * Builds runtime animations and playback states from parsed script entities and, when a content
 * description is supplied, records the same entities there as plain data. An asset reader or a
 * Load function finds the entity; an animation is then read downwards through its layers,
 * bindings, drivers, envelopes and keys. Objects, materials and cameras are looked up by name in
 * the engine node while reading, so they have to be in the node first, and an animation has to be
 * there before the playback state that names it. A name that is not found leaves a null target or
 * owner, which evaluation passes over. The Read and Record halves are separate code over the same
 * entities, so a new script key usually has to be handled in both.
 */
#include "Animation/kv_AnimationReader.h"

#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_ContentDesc.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_ScriptDocument.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Property.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateUser.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_ConstVariableDriver.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_EnvelopeVariableDriver.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Transform.h"
#include "Scene/kv_TrigonometricVariableDriver.h"
#include "Scene/kv_VariableDriverData.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace Korvane
{
    namespace
    {
        // Categories are compared without regard to case. The first two select the entity of a
        // loaded document, the others pick child entities.
        constexpr const char* ANIMATION_CATEGORY = "ANIMATION";
        constexpr const char* PLAYBACK_STATE_CATEGORY = "ANIMATION_PLAYBACK_STATE";
        constexpr const char* LAYER_CATEGORY = "AnimationLayer";
        constexpr const char* BINDING_CATEGORY = "AnimationTrackBinding";
        constexpr const char* DRIVER_CATEGORY = "VariableDriver";
        constexpr const char* ENVELOPE_CATEGORY = "Envelope";
        constexpr const char* KEY_CATEGORY = "key";
        constexpr uint32_t MATERIAL_COLOR_STAGE = 4; // the pixel-shader stage

        // One row of a keyword table. The code is a plain int so that key types and channels can
        // share ParseKeyword.
        struct SKeyword
        {
            const char* m_szKeyword;
            int m_iCode;
        };

        // In the order they are tested.
        const SKeyword KEY_TYPES[] = {
            {"Bezier1", KEY_TYPE_BEZIER1}, {"Bezier2", KEY_TYPE_BEZIER2}, {"Hermite", KEY_TYPE_HERMITE},
            {"Linear", KEY_TYPE_LINEAR},   {"Slerp", KEY_TYPE_LINEAR},    {"Stepped", KEY_TYPE_STEPPED},
            {"TCB", KEY_TYPE_TCB},
        };

        // CHANNEL_PROPERTY has no row: it is what ParseChannelType answers for any keyword not
        // listed, a misspelt one included.
        const SKeyword CHANNELS[] = {
            {"Translation", CHANNEL_TRANSLATION}, {"Rotation", CHANNEL_ROTATION}, {"Scale", CHANNEL_SCALE},
            {"Visibility", CHANNEL_VISIBILITY},   {"Custom", CHANNEL_CUSTOM},     {"Color", CHANNEL_COLOR},
            {"Fov", CHANNEL_FOV},
        };

        // Values that belong to content rather than to an object of the node. ReadBinding gives a
        // binding with one of these names an apply operation but no target. On the property
        // channel a name not listed here gets no apply operation from ReadBinding, and
        // EvaluateLayers skips a binding without one, so a new content parameter has to be added
        // here to be animated.
        const char* const CONTENT_PARAMETER_NAMES[] = {
            "Ascii.Strength", "Brightness.Strength", "Fade2.Strength", "Shockwave.Strength", "Shockwave.Speed",
            "Shockwave.Frequency", "Shockwave.Damping", "Shockwave.Time", "Shockwave.ShockCenter", "Smoke.Time",
            "Smoke.Intensity", "Twirl.Time", "Twirl.Strength", "Twirl.Speed", "Distortion.Time", "Flash.Strength",
            "Grayscale.Strength", "GlitchHorizontal.Time", "GlitchHorizontal.Strength", "GlitchHorizontal.Speed",
            "Halftone.Strength", "Negative.Strength", "Noise.NoiseScale", "Noise.Strength", "Noise.Time",
            "Pixelate2.Strength", "Pixelate2.ScreenSize", "Pixelate2.PixelBlockSize", "Sepia.Strength", "Shake.Time",
            "Shake.Strength", "Shake.Frequency", "Shake.Duration", "Shake.Direction", "Vectorization.CellSize",
        };

        // Linear search in which the first match wins. An empty or unknown keyword gives iDefault,
        // so a caller can't tell a bad keyword from one that means the default.
        int ParseKeyword(const SKeyword* pBegin, const SKeyword* pEnd, const std::string& strKeyword, int iDefault)
        {
            for (const SKeyword* p = pBegin; p != pEnd; ++p)
                if (EqualsNoCase(strKeyword, p->m_szKeyword))
                    return p->m_iCode;
            return iDefault;
        }

        // The children of one category in order, in one walk over the entity.
        std::vector<const CEntity*> ChildrenOf(const CEntity& entity, const char* szCategory)
        {
            // The pointers are borrowed from the entity and are good only as long as its children
            // are.
            std::vector<const CEntity*> children;
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                // Other categories and null children are dropped, so an index into the result
                // counts matching children, not positions in the entity. With children key,
                // Envelope, key, the second key has index 1.
                if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), szCategory))
                    children.push_back(pChild);
            }
            return children;
        }

        // Later children of the same category are ignored: a driver with two Envelope children
        // uses the first.
        const CEntity* FirstChildOf(const CEntity& entity, const char* szCategory)
        {
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), szCategory))
                    return pChild;
            }
            return nullptr;
        }

        // The signed code of the first character; -128 for a missing key.
        int ReadBehaviour(const CEntity& entity, const char* szKey)
        {
            // The step through signed char gives the same number whether or not plain char is
            // signed: byte 200 becomes -56 everywhere. The result is a character code, so a value
            // written as 1 reads as 49.
            return static_cast<int>(static_cast<signed char>(entity.GetPropertyValueAsChar(szKey)));
        }

        // Without a node nothing is found, which callers treat like an unknown name.
        CObject3D* FindObject(CEngineNode* pNode, const std::string& strName)
        {
            return pNode != nullptr ? pNode->FindByName(strName) : nullptr;
        }

        // The variable of the material's first pass, pixel stage, whose shader
        // variable has the Color semantic.
        IVariable* FindMaterialColor(CEngineNode* pNode, const std::string& strMaterial)
        {
            // Any missing link from node to shader variable ends in null. The colour binding then
            // has no target, and EvaluateLayers leaves it alone.
            if (pNode == nullptr)
                return nullptr;
            // The cast of a null pointer is null, so an unknown material and one that holds no
            // technique state take the same way out.
            CTechniqueStateUser* pUser = dynamic_cast<CTechniqueStateUser*>(pNode->FindGraphicsMaterial(strMaterial));
            CTechniqueState* pState = pUser != nullptr ? pUser->GetTechniqueState() : nullptr;
            if (pState == nullptr || pState->PassCount() == 0)
                return nullptr;
            // Only pass 0 is searched; a colour variable of a later pass is not found here.
            CTechniqueStatePassState* pPass = pState->GetPass(0);
            const SPipelineStageState* pStage = pPass != nullptr ? pPass->GetStage(MATERIAL_COLOR_STAGE) : nullptr;
            const SShaderVariableState* pVariable = pStage != nullptr ? pStage->FindVariableStateBySemantic(SEMANTIC_COLOR) : nullptr;
            IVariable* pColor = pVariable != nullptr ? pVariable->GetVariable() : nullptr;
            // The material's draws keep the animated value over its defaults.
            if (auto* pMaterial = dynamic_cast<CGraphicsMaterial*>(pUser); pMaterial != nullptr && pColor != nullptr)
                pMaterial->SetAnimatedColor(pColor);
            return pColor;
        }

        // Null for a Type the reader does not know (its place is kept so later
        // drivers keep their component) and for an envelope driver without
        // its Envelope child.
        CVariableDriver* ReadDriver(const CEntity& entity)
        {
            // The caller takes over the new driver. Types are compared without regard to case, and
            // Const is a second spelling of Constant.
            const std::string strType = entity.GetPropertyValueAsString("Type");
            if (EqualsNoCase(strType, "Constant") || EqualsNoCase(strType, "Const"))
                return new CConstVariableDriver(entity.GetPropertyValueAsFloat("Value"));
            if (EqualsNoCase(strType, "Envelope"))
            {
                const CEntity* pEnvelope = FirstChildOf(entity, ENVELOPE_CATEGORY);
                // Null rather than an empty envelope, so ApplyDrivers leaves the component as it
                // is instead of writing a value without keys behind it.
                return pEnvelope != nullptr ? new CEnvelopeVariableDriver(ReadEnvelope(*pEnvelope)) : nullptr;
            }
            // Sine and cosine differ just in the class created; the shared base lets the
            // properties below be set once for both.
            CVariableDriverTrigonometric* pDriver = nullptr;
            if (EqualsNoCase(strType, "Sinus"))
                pDriver = new CSinusVariableDriver();
            else if (EqualsNoCase(strType, "Cosinus"))
                pDriver = new CCosinusVariableDriver();
            if (pDriver == nullptr)
                return nullptr;
            // Set only when the script has the property. Without the test a missing key would
            // overwrite the driver's own default with whatever the getter answers for it.
            if (entity.HasProperty("Amplitude"))
                pDriver->SetAmplitude(entity.GetPropertyValueAsFloat("Amplitude"));
            if (entity.HasProperty("Omega"))
                pDriver->SetOmega(entity.GetPropertyValueAsFloat("Omega"));
            if (entity.HasProperty("Offset"))
                pDriver->SetOffset(entity.GetPropertyValueAsFloat("Offset"));
            return pDriver;
        }

        // Counterpart of ReadDriver for the description. It answers null for an unknown type too,
        // but an Envelope driver without its child still gets a record, whose envelope keeps its
        // defaults.
        SVariableDriverData* RecordDriver(const CEntity& entity)
        {
            const std::string strType = entity.GetPropertyValueAsString("Type");
            if (EqualsNoCase(strType, "Constant") || EqualsNoCase(strType, "Const"))
            {
                SConstVariableDriverData* pData = new SConstVariableDriverData();
                pData->m_dValue = entity.GetPropertyValueAsFloat("Value");
                return pData;
            }
            if (EqualsNoCase(strType, "Envelope"))
            {
                SEnvelopeVariableDriverData* pData = new SEnvelopeVariableDriverData();
                if (const CEntity* pEnvelope = FirstChildOf(entity, ENVELOPE_CATEGORY))
                    RecordEnvelopeDescription(*pEnvelope, pData->m_Envelope);
                return pData;
            }
            // As in ReadDriver, properties the script leaves out keep the defaults of the record.
            SVariableDriverTrigonometricData* pData = nullptr;
            if (EqualsNoCase(strType, "Sinus"))
                pData = new SSinusVariableDriverData();
            else if (EqualsNoCase(strType, "Cosinus"))
                pData = new SCosinusVariableDriverData();
            if (pData == nullptr)
                return nullptr;
            if (entity.HasProperty("Amplitude"))
                pData->m_dAmplitude = entity.GetPropertyValueAsFloat("Amplitude");
            if (entity.HasProperty("Omega"))
                pData->m_dOmega = entity.GetPropertyValueAsFloat("Omega");
            if (entity.HasProperty("Offset"))
                pData->m_dOffset = entity.GetPropertyValueAsFloat("Offset");
            return pData;
        }

        // How many VariableDriver children a binding reads.
        size_t DriverCount(int iChannel, const std::string& strProperty, bool bAngle, size_t uiChildren)
        {
            // A custom channel has a driver only as an orbit angle, and then one, since the angle
            // is a single value. A binding whose ChannelType says Custom reads none.
            if (iChannel == CHANNEL_CUSTOM)
                return bAngle ? 1 : 0;
            // A named property reads its first driver: with three VariableDriver children it still
            // gets one, which writes component 0.
            if (iChannel == CHANNEL_PROPERTY && !strProperty.empty())
                return 1;
            // Transform, colour, field of view and visibility channels take all their children,
            // one per component: a translation with three drivers gets x, y and z. So does a
            // property channel without a name.
            return uiChildren;
        }

        // Fills a binding that still has its defaults. The channel and the property must be
        // settled first, since both the target and the number of drivers depend on them.
        void ReadBinding(CEngineNode* pNode, const CEntity& entity, SAnimationTrackBinding& binding)
        {
            binding.m_fWeight = entity.GetPropertyValueAsFloat("Weight");
            // Without ChannelType the binding stays on CHANNEL_PROPERTY, the one channel for which
            // the owner properties below are read.
            if (entity.HasProperty("ChannelType"))
                binding.m_iChannel = ParseChannelType(entity.GetPropertyValueAsString("ChannelType"));
            if (entity.HasProperty("Property"))
                binding.m_strProperty = entity.GetPropertyValueAsString("Property");

            // Tells DriverCount that CHANNEL_CUSTOM was set here for an orbit angle and did not
            // come from the script's keyword.
            bool bAngle = false;
            if (binding.m_iChannel == CHANNEL_PROPERTY)
            {
                const std::string strOwnerType = entity.GetPropertyValueAsString("OwnerType");
                const std::string strOwner = entity.GetPropertyValueAsString("Owner");
                const std::string strComponent = entity.GetPropertyValueAsString("Component");
                if (EqualsNoCase(strOwnerType, "Object3D"))
                {
                    // The owner is kept for any component, but on a property or custom channel
                    // ApplyToObjects moves nothing with it.
                    binding.m_pOwner = FindObject(pNode, strOwner);
                    if (EqualsNoCase(strComponent, "OrbitMotion"))
                    {
                        const std::string strVariable = entity.GetPropertyValueAsString("Variable");
                        if (EqualsNoCase(strVariable, "Angle"))
                        {
                            bAngle = true;
                            CComponent* pOrbit = binding.m_pOwner != nullptr ? binding.m_pOwner->GetOrbitMotionComponent() : nullptr;
                            // Stays null when the object or its orbit component is missing. The
                            // apply operation is set all the same, because EvaluateLayers asks for
                            // both before it calls.
                            binding.m_pTarget = pOrbit != nullptr ? pOrbit->FindAnimatedVariable(strVariable) : nullptr;
                            // Changing the channel makes DriverCount answer 1 whatever the
                            // binding's property is, and keeps the switch below from replacing the
                            // target just found.
                            binding.m_iChannel = CHANNEL_CUSTOM;
                            binding.m_pfnApply = &ApplyDriversCallback;
                        }
                    }
                }
            }

            // Names an object for the transform and field-of-view channels but a material for the
            // colour channel.
            const std::string strVariableOwner =
                entity.HasProperty("VariableOwner") ? entity.GetPropertyValueAsString("VariableOwner") : std::string();

            // The name is tested before the channel. A Translation binding with the property
            // Smoke.Time therefore gets no owner, and ApplyToObjects has no object to move for it.
            if (IsContentParameterName(binding.m_strProperty))
            {
                // The content the playback state is bound to supplies the target.
                binding.m_pfnApply = &ApplyDriversCallback;
            }
            else
            {
                switch (binding.m_iChannel)
                {
                case CHANNEL_TRANSLATION:
                case CHANNEL_ROTATION:
                case CHANNEL_SCALE:
                {
                    // The object is looked up once and kept as a plain pointer, so it has to
                    // outlive the animation, and an object added to the node later is not picked
                    // up.
                    binding.m_pOwner = FindObject(pNode, strVariableOwner);
                    CTransform* pLocal = binding.m_pOwner != nullptr ? binding.m_pOwner->GetLocalTransform() : nullptr;
                    if (pLocal != nullptr)
                    {
                        // The target is filled in, but evaluation does not write through it for
                        // these channels: EvaluateLayers collects into the value triple, and
                        // ApplyToObjects hands that to the owner's setters, which mark the
                        // transform changed. Writing the variable directly would go round that
                        // mark.
                        if (binding.m_iChannel == CHANNEL_TRANSLATION)
                            binding.m_pTarget = &pLocal->GetPositionVariable();
                        else if (binding.m_iChannel == CHANNEL_ROTATION)
                            binding.m_pTarget = &pLocal->GetRotationVariable();
                        else
                            binding.m_pTarget = &pLocal->GetScaleVariable();
                    }
                    binding.m_pfnApply = &ApplyDriversCallback;
                    break;
                }
                case CHANNEL_COLOR:
                    // The lookup also tells the material which variable is animated, so it does
                    // more than find the target.
                    binding.m_pTarget = FindMaterialColor(pNode, strVariableOwner);
                    binding.m_pfnApply = &ApplyDriversCallback;
                    break;
                case CHANNEL_FOV:
                {
                    binding.m_pOwner = FindObject(pNode, strVariableOwner);
                    CCameraComponent* pCamera = binding.m_pOwner != nullptr ? binding.m_pOwner->GetCameraComponent() : nullptr;
                    // Unlike a transform channel, the field of view is written straight into the
                    // camera's variable during EvaluateLayers; ApplyToObjects has no part in it.
                    binding.m_pTarget = pCamera != nullptr ? &pCamera->GetFovVariable() : nullptr;
                    binding.m_pfnApply = &ApplyDriversCallback;
                    break;
                }
                // Visibility bindings and names that are not content parameters end here without
                // an apply operation. An orbit angle passes too, with the target and operation it
                // already has.
                default: break;
                }
            }

            // Position decides the component: driver j writes component j. If the second of three
            // has an unknown type, a null takes its place and the third still drives component 2.
            const std::vector<const CEntity*> drivers = ChildrenOf(entity, DRIVER_CATEGORY);
            const size_t uiCount = DriverCount(binding.m_iChannel, binding.m_strProperty, bAngle, drivers.size());
            // A count past the children there are reads the ones there are.
            for (size_t j = 0; j < uiCount && j < drivers.size(); ++j)
                binding.m_Drivers.emplace_back(ReadDriver(*drivers[j]));
        }
    }

    // Slerp gives the same code as Linear, so the two can't be told apart afterwards. An unknown
    // or missing span type gives KEY_TYPE_UNKNOWN.
    int ParseKeyType(const std::string& strKeyword)
    {
        return ParseKeyword(std::begin(KEY_TYPES), std::end(KEY_TYPES), strKeyword, KEY_TYPE_UNKNOWN);
    }

    // ReadBinding and RecordAnimationLayerDescription both go through here, so the runtime and the
    // description agree on a binding's channel.
    int ParseChannelType(const std::string& strKeyword)
    {
        return ParseKeyword(std::begin(CHANNELS), std::end(CHANNELS), strKeyword, CHANNEL_PROPERTY);
    }

    // The whole name must match, the part before the dot included. An empty name matches nothing,
    // so a binding without a property goes on to the channel switch.
    bool IsContentParameterName(const std::string& strName)
    {
        for (const char* szName : CONTENT_PARAMETER_NAMES)
            if (EqualsNoCase(strName, szName))
                return true;
        return false;
    }

    // Never answers null: a span type without a class of its own becomes a plain CKey that carries
    // the type code. The caller takes over the key.
    CKey* ReadKey(const CEntity& entity)
    {
        const int iType = ParseKeyType(entity.GetPropertyValueAsString("span_type"));
        CKey* pKey = nullptr;
        switch (iType)
        {
        case KEY_TYPE_HERMITE:
        case KEY_TYPE_BEZIER1:
        case KEY_TYPE_BEZIER2:
        {
            // The base pointer lets the three kinds share the tangent setters; the class has to be
            // chosen first, as it can't change later.
            CKeyTangents* pTangents = nullptr;
            if (iType == KEY_TYPE_HERMITE)
                pTangents = new CKeyHermite();
            else if (iType == KEY_TYPE_BEZIER1)
                pTangents = new CKeyBezier1();
            else
            {
                // The weights are set through the concrete type before the pointer is narrowed to
                // the tangent base.
                CKeyBezier2* pBezier2 = new CKeyBezier2();
                pBezier2->SetWeightIn(entity.GetPropertyValueAsFloat("weight_in"));
                pBezier2->SetWeightOut(entity.GetPropertyValueAsFloat("weight_out"));
                pTangents = pBezier2;
            }
            pTangents->SetIncomingTangent(entity.GetPropertyValueAsFloat("incoming_tangent"));
            pTangents->SetOutgoingTangent(entity.GetPropertyValueAsFloat("outgoing_tangent"));
            pKey = pTangents;
            break;
        }
        case KEY_TYPE_TCB:
        {
            CKeyTCB* pTCB = new CKeyTCB();
            pTCB->SetTension(entity.GetPropertyValueAsFloat("tension"));
            pTCB->SetContinuity(entity.GetPropertyValueAsFloat("continuity"));
            pTCB->SetBias(entity.GetPropertyValueAsFloat("bias"));
            pKey = pTCB;
            break;
        }
        // Linear, Stepped and unknown types come here. Zero value and time are placeholders,
        // overwritten right after the switch.
        default: pKey = new CKey(iType, 0.0, 0.0f); break;
        }
        pKey->SetValue(entity.GetPropertyValueAsFloat("value"));
        // Key times carry single precision.
        pKey->SetTime(static_cast<double>(entity.GetPropertyValueAsFloat("time")));
        return pKey;
    }

    // The caller takes over the envelope. A missing behaviour key is passed on as -128, and an
    // entity without keys gives an envelope without keys.
    CEnvelope* ReadEnvelope(const CEntity& entity)
    {
        CEnvelope* pEnvelope = new CEnvelope();
        pEnvelope->SetPreBehaviour(ReadBehaviour(entity, "behaviour_pre"));
        pEnvelope->SetPostBehaviour(ReadBehaviour(entity, "behaviour_post"));
        for (const CEntity* pKey : ChildrenOf(entity, KEY_CATEGORY))
            pEnvelope->AddKey(ReadKey(*pKey));
        // Called once, after the last AddKey: the keys were added in script order and have not
        // been placed until now. A key added later needs another call.
        pEnvelope->PlaceAddedKeys();
        return pEnvelope;
    }

    void ReadAnimationLayer(CEngineNode* pNode, const CEntity& entity, CAnimationLayer& layer)
    {
        // The blend mode is not read, so the layer keeps the one it came with,
        // ANIMATION_BLEND_REPLACE for a new layer.
        layer.SetName(entity.GetNameRef());
        const std::vector<const CEntity*> bindings = ChildrenOf(entity, BINDING_CATEGORY);
        // Must come before the loop: GetBinding does not check its index. It also makes the value
        // triples, which evaluation reads at the same index as the bindings.
        layer.Resize(static_cast<uint32_t>(bindings.size()));
        for (uint32_t i = 0; i < bindings.size(); ++i)
            ReadBinding(pNode, *bindings[i], layer.GetBinding(i));
    }

    CAnimation* ReadAnimation(CEngineNode* pNode, const CEntity& entity)
    {
        CAnimation* pAnimation = new CAnimation();
        pAnimation->SetName(entity.GetNameRef());
        pAnimation->SetDuration(entity.GetPropertyValueAsDouble("Duration"));
        // Walks the properties by index because the Object3D key may be repeated, one property per
        // object; a lookup by key would give a single value.
        for (int i = 0; i < entity.GetPropertyCount(); ++i)
        {
            if (!EqualsNoCase(entity.GetPropertyName(i), "Object3D"))
                continue;
            CObject3D* pObject = FindObject(pNode, entity.GetPropertyValue(i));
            // An object the node does not have is left out without a message, and the animation is
            // still made.
            if (pObject == nullptr)
                continue;
            pAnimation->AddObject(pObject);
            // The lists overlap: an object with both a camera and a light is in all three.
            if (pObject->GetCameraComponent() != nullptr)
                pAnimation->AddCameraObject(pObject);
            if (pObject->GetLightComponentCount() > 0)
                pAnimation->AddLightObject(pObject);
        }
        // Layers keep the script's order, which matters because they are evaluated in that order
        // and a later one writes over or adds to an earlier one. Content is bound to layer 0, the
        // first AnimationLayer child. The animation owns what AddLayer returns.
        for (const CEntity* pLayer : ChildrenOf(entity, LAYER_CATEGORY))
            ReadAnimationLayer(pNode, *pLayer, *pAnimation->AddLayer());
        return pAnimation;
    }

    // Counterpart of ReadKey for the description; it never answers null either, so the loop over
    // recorded keys can use them unchecked.
    SKeyData* RecordKeyDescription(const CEntity& entity)
    {
        SKeyData* pKey = nullptr;
        const int iType = ParseKeyType(entity.GetPropertyValueAsString("span_type"));
        switch (iType)
        {
        // These two hold the same fields and share one record class, told apart by the type passed
        // in; Bezier2 needs its own for the weights.
        case KEY_TYPE_HERMITE:
        case KEY_TYPE_BEZIER1:
        {
            SKeyDataTangents* pTangents = new SKeyDataTangents(iType);
            pTangents->m_fIncomingTangent = entity.GetPropertyValueAsFloat("incoming_tangent");
            pTangents->m_fOutgoingTangent = entity.GetPropertyValueAsFloat("outgoing_tangent");
            pKey = pTangents;
            break;
        }
        case KEY_TYPE_BEZIER2:
        {
            SKeyDataBezier2* pBezier2 = new SKeyDataBezier2();
            pBezier2->m_fIncomingTangent = entity.GetPropertyValueAsFloat("incoming_tangent");
            pBezier2->m_fOutgoingTangent = entity.GetPropertyValueAsFloat("outgoing_tangent");
            pBezier2->m_fWeightIn = entity.GetPropertyValueAsFloat("weight_in");
            pBezier2->m_fWeightOut = entity.GetPropertyValueAsFloat("weight_out");
            pKey = pBezier2;
            break;
        }
        case KEY_TYPE_TCB:
        {
            SKeyDataTCB* pTCB = new SKeyDataTCB();
            pTCB->m_fTension = entity.GetPropertyValueAsFloat("tension");
            pTCB->m_fContinuity = entity.GetPropertyValueAsFloat("continuity");
            pTCB->m_fBias = entity.GetPropertyValueAsFloat("bias");
            pKey = pTCB;
            break;
        }
        default: pKey = new SKeyData(iType, 0.0, 0.0f); break;
        }
        pKey->m_fValue = entity.GetPropertyValueAsFloat("value");
        // Read as a double, whereas ReadKey goes through float. A time of 0.1 is about
        // 0.1000000015 in the runtime key, so the two should not be compared for equality.
        pKey->m_dTime = entity.GetPropertyValueAsDouble("time");
        return pKey;
    }

    void RecordEnvelopeDescription(const CEntity& entity, SEnvelopeData& record)
    {
        // The description's keys are spelt "behavior", unlike the runtime's.
        record.m_iPreBehaviour = ReadBehaviour(entity, "behavior_pre");
        record.m_iPostBehaviour = ReadBehaviour(entity, "behavior_post");
        // Keys are recorded in script order; there is no placing step as in ReadEnvelope.
        for (const CEntity* pKey : ChildrenOf(entity, KEY_CATEGORY))
            record.m_Keys.Add(RecordKeyDescription(*pKey));
    }

    // Works on the entity alone. No node is passed, so owners and targets are not resolved or
    // recorded.
    void RecordAnimationLayerDescription(const CEntity& entity, SAnimationLayerData& record)
    {
        record.m_strName = entity.GetNameRef();
        const std::vector<const CEntity*> bindings = ChildrenOf(entity, BINDING_CATEGORY);
        // One record per binding child in the same order, so index i here and in the runtime layer
        // stands for the same binding.
        record.m_Bindings.resize(bindings.size());
        for (size_t i = 0; i < bindings.size(); ++i)
        {
            const CEntity& binding = *bindings[i];
            SAnimationBindingData& data = record.m_Bindings[i];
            data.m_fWeight = binding.GetPropertyValueAsFloat("Weight");
            if (binding.HasProperty("ChannelType"))
                data.m_iChannel = ParseChannelType(binding.GetPropertyValueAsString("ChannelType"));
            if (binding.HasProperty("Property"))
                data.m_strProperty = binding.GetPropertyValueAsString("Property");
            // The variable name is not recorded, so an orbit angle records no driver.
            const std::vector<const CEntity*> drivers = ChildrenOf(binding, DRIVER_CATEGORY);
            const size_t uiCount = DriverCount(data.m_iChannel, data.m_strProperty, false, drivers.size());
            for (size_t j = 0; j < uiCount && j < drivers.size(); ++j)
            {
                SVariableDriverData* pDriver = RecordDriver(*drivers[j]);
                // A null for an unknown type is stored too, which keeps later drivers at their
                // component.
                data.m_Drivers.emplace_back(pDriver);
                const SEnvelopeVariableDriverData* pEnvelope = dynamic_cast<const SEnvelopeVariableDriverData*>(pDriver);
                // The cast gives null both for other driver types and for a null driver. Neither
                // has keys, so neither widens the binding's time range.
                if (pEnvelope == nullptr)
                    continue;
                for (const SKeyData* pKey : pEnvelope->m_Envelope.m_Keys)
                    data.m_TimeRange.Include(pKey->m_dTime);
            }
        }
    }

    // Takes the name and the layers; the duration and the object list go to the runtime animation
    // alone.
    void RecordAnimationDescription(const CEntity& entity, SAnimationData& record)
    {
        record.m_strName = entity.GetNameRef();
        for (const CEntity* pLayer : ChildrenOf(entity, LAYER_CATEGORY))
        {
            record.m_Layers.emplace_back();
            RecordAnimationLayerDescription(*pLayer, record.m_Layers.back());
        }
    }

    // Stores the animation's name, not a pointer. CreateAnimationPlaybackState does the lookup, so
    // a state can also be made from a record without its script.
    void ReadAnimationPlaybackStateDescription(const CEntity& entity, SAnimationPlaybackState& record)
    {
        record.m_strName = entity.GetNameRef();
        record.m_strAnimationName = entity.GetPropertyValueAsString("Animation");
    }

    CAnimationPlaybackState* CreateAnimationPlaybackState(CEngineNode* pNode, const SAnimationPlaybackState& record)
    {
        CAnimationPlaybackState* pState = new CAnimationPlaybackState();
        pState->SetName(record.m_strName);
        // Without a node the state is still made, with no animation and no message.
        if (pNode != nullptr)
        {
            // Looked up once, here: an animation added to the node afterwards is not connected. An
            // asset of that name that is not a CAnimation counts as not found.
            auto* pAnimation = dynamic_cast<CAnimation*>(pNode->FindAnimation(record.m_strAnimationName));
            pState->SetAnimation(pAnimation);
            // An empty name is taken as a state meant to have no animation and is not reported. In
            // both cases the state is returned, and evaluating it does nothing.
            if (pAnimation == nullptr && !record.m_strAnimationName.empty())
                SetUnresolvedNameMessage(("ANIMATION_PLAYBACK_STATE " + record.m_strName).c_str(), "Animation", record.m_strAnimationName.c_str(),
                                         "it plays nothing");
        }
        return pState;
    }

    namespace
    {
        CAnimation* ReadAnimationEntity(CEngineNode* pNode, SContentDesc* pDesc, const CEntity& entity)
        {
            // The description is optional; the runtime animation is read from the entity either
            // way, not from the record.
            if (pDesc != nullptr)
                RecordAnimationDescription(entity, *pDesc->AddAnimationData());
            return ReadAnimation(pNode, entity);
        }

        CAnimationPlaybackState* ReadPlaybackStateEntity(CEngineNode* pNode, SContentDesc* pDesc, const CEntity& entity)
        {
            SAnimationPlaybackState record;
            ReadAnimationPlaybackStateDescription(entity, record);
            // The description gets its own copy, as the local record is still needed below and
            // ends with this call.
            if (pDesc != nullptr)
                pDesc->m_AnimationPlaybackStates.Add(new SAnimationPlaybackState(record));
            CAnimationPlaybackState* pState = CreateAnimationPlaybackState(pNode, record);
            // The node then holds the same state that is returned, so a caller must not add it
            // again.
            if (pNode != nullptr)
                pNode->AddAnimationPlaybackState(pState);
            return pState;
        }
    }

    CAnimation* LoadAnimation(CEngineNode* pNode, SContentDesc* pDesc, const std::string& strPath, const std::string& strKey,
                              CPakReader* pPakReader)
    {
        // The entity belongs to this local document and goes with it on return, so nothing built
        // from it may keep a pointer into it.
        SScriptDocument document;
        const CEntity* pEntity = pPakReader != nullptr ? document.LoadFromPak(pPakReader, strKey, ANIMATION_CATEGORY)
                                                       : document.LoadFromFile(strPath, ANIMATION_CATEGORY);
        // Null when no ANIMATION entity was found. Unlike a playback state, the animation is not
        // added to the node here; that is left to the caller.
        return pEntity != nullptr ? ReadAnimationEntity(pNode, pDesc, *pEntity) : nullptr;
    }

    CAnimationPlaybackState* LoadAnimationPlaybackState(CEngineNode* pNode, SContentDesc* pDesc, const std::string& strPath,
                                                        const std::string& strKey, CPakReader* pPakReader)
    {
        SScriptDocument document;
        // With a package reader strKey chooses the entry and strPath is not used; without one it
        // is the other way round.
        const CEntity* pEntity = pPakReader != nullptr ? document.LoadFromPak(pPakReader, strKey, PLAYBACK_STATE_CATEGORY)
                                                       : document.LoadFromFile(strPath, PLAYBACK_STATE_CATEGORY);
        return pEntity != nullptr ? ReadPlaybackStateEntity(pNode, pDesc, *pEntity) : nullptr;
    }

    namespace
    {
        CEngineNode* NodeOf(const SAssetReadContext& context)
        {
            // An explicit node wins. Otherwise the assets manager serves if it is itself an engine
            // node; if not, the result is null.
            return context.m_pNode != nullptr ? context.m_pNode : dynamic_cast<CEngineNode*>(context.m_pAssetsManager);
        }
    }

    CNamed* ReadAnimationAsset(const SAssetReadContext& context)
    {
        if (context.m_pEntity == nullptr)
            return nullptr;
        // CAnimation has two bases, and going through CAsset settles that the pointer returned is
        // the CNamed of its asset side. A null node is let through here: the animation is read,
        // but its object and material names find nothing.
        CAsset* pAnimation = ReadAnimationEntity(NodeOf(context), context.m_pContentDesc, *context.m_pEntity);
        return pAnimation;
    }

    CNamed* ReadAnimationPlaybackStateAsset(const SAssetReadContext& context)
    {
        CEngineNode* pNode = NodeOf(context);
        // Filed in the node here (the manifest has no typed add for states);
        // without a node nothing could hold it.
        if (context.m_pEntity == nullptr || pNode == nullptr)
            return nullptr;
        return ReadPlaybackStateEntity(pNode, context.m_pContentDesc, *context.m_pEntity);
    }

    void RegisterAnimationReaders()
    {
        // Until this has run, neither category has its reader set. The names must stay the same as
        // the category constants that the Load functions use.
        SetAssetReader("ANIMATION", &ReadAnimationAsset);
        SetAssetReader("ANIMATION_PLAYBACK_STATE", &ReadAnimationPlaybackStateAsset);
    }
}
