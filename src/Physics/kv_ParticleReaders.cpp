/*
 * Turns particle script entities into states, emitters and influences. The registered slots and
 * the Load functions lead to the same three Read functions: a slot takes the entity from its read
 * context, while a Load function opens a script and takes the first entity of its category. For an
 * emitter, the TYPE text of a section becomes a key, the emitter makes and owns the strategy for
 * that key, and further properties of the section then fill it in. A null entity gives a null
 * result, and whatever object is returned is newly allocated. RegisterParticleReaders has to run
 * before the slots can be reached through the asset registry.
 */
#include "Physics/kv_ParticleReaders.h"

#include "Animation/kv_Animation.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Texture.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_String.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_Texture2DMask.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleInfluence.h"
#include "Physics/kv_ParticleMask.h"
#include "Physics/kv_ParticleState.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"

#include <memory>

namespace Korvane
{
    namespace
    {
        // Applies when a state has no INSTANCES property; one that is present but does not parse
        // fails the read instead.
        constexpr uint32_t DEFAULT_PARTICLE_COUNT = 600;

        // One accepted spelling and its key. Rows may share a key, as "Mask" and "TextureMask" do,
        // so code that treats two such spellings differently has to look at the text again.
        struct SKeyword
        {
            const char* m_szText;
            int m_iKey;
        };

        // Returns the key of the first row that matches, ignoring case, or 0. The 0 can mean
        // "unknown" because the position, rotation and colour tables have no row with that key.
        // DISTRIBUTIONS does have one, CENTER, so a search of it through this function could not
        // tell CENTER from a wrong word.
        template <size_t N>
        int KeyFromText(const SKeyword (&table)[N], const std::string& strText)
        {
            for (const SKeyword& row : table)
                if (EqualsNoCase(strText, row.m_szText))
                    return row.m_iKey;
            return 0;
        }

        // clang-format off
        const SKeyword POSITION_TYPES[] = {
            {"Grid", 1}, {"MengerSponge", 2}, {"TextureMask", 3}, {"Mask", 3}, {"Primitive", 4}, {"Tentacle", 5}, {"Worm", 6},
        };
        const SKeyword ROTATION_TYPES[] = {
            {"Identity", 1}, {"Constant", 2}, {"Const", 2}, {"Random", 3}, {"AlignToVelocity", 4},
        };
        const SKeyword COLOR_TYPES[] = {
            {"CONST", 1}, {"CONSTANT", 1}, {"RANDOM", 2}, {"RANGE", 2}, {"PALETTE", 4}, {"GRADIENT", 5},
        };
        const SKeyword DISTRIBUTIONS[] = {
            {"CENTER", DISTRIBUTION_CENTER}, {"VOLUME", DISTRIBUTION_VOLUME}, {"SURFACE", DISTRIBUTION_SURFACE},
        };
        // clang-format on

        CVector3<float> ReadFloat3(const CEntity& entity, const char* szKey)
        {
            const SFloat3 value = entity.GetPropertyValueAsFloat3(szKey);
            return {value.x, value.y, value.z};
        }

        // The first child of the category, without rescanning for each one.
        const CEntity* FirstChild(const CEntity& entity, const char* szCategory)
        {
            for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
            {
                const CEntity* pChild = entity.GetChildEntityAt(i);
                if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), szCategory))
                    return pChild;
            }
            return nullptr;
        }

        // The mask's texture is one of the current scene's; without a scene (a node read on its own), the
        // reader's own assets.
        CTexture* FindMaskTexture(const std::string& strName, CAssetsManager* pAssets)
        {
            // A current scene takes precedence over pAssets, and a texture it does not have is not
            // looked up in pAssets afterwards.
            CAssetsManager* pOwner = GetCurrentScene();
            if (pOwner == nullptr)
                pOwner = pAssets;
            return pOwner != nullptr ? dynamic_cast<CTexture*>(pOwner->FindTexture(strName)) : nullptr;
        }

        void ReadMaskParameters(const CEntity& section, CTextureMaskPositionStrategy& strategy, CAssetsManager* pAssets)
        {
            const std::string strTexture = section.GetPropertyValueAsString("TEXTURE");
            CTexture* pTexture = FindMaskTexture(strTexture, pAssets);
            // Reported only when a name was given and there was somewhere to look for it; an empty
            // name passes silently.
            if (pTexture == nullptr && !strTexture.empty() && (GetCurrentScene() != nullptr || pAssets != nullptr))
                SetUnresolvedNameMessage((section.GetCategoryRef() + " " + section.GetNameRef()).c_str(), "TEXTURE", strTexture.c_str(),
                                         "the particles start without the mask");
            CGraphicsDevice* pDevice = GetGraphicsDevice();
            // Without a texture, its 2D resource or a device, the strategy stays as it was made
            // and the emitter keeps it.
            if (pTexture == nullptr || pTexture->GetTexture2D() == nullptr || pDevice == nullptr)
                return;
            // pMask frees the mask when this block ends. The adapter handed to BuildFromMask only
            // refers to the mask, so the mask has to stay alive throughout that call.
            std::unique_ptr<CTexture2DMask> pMask(pDevice->CreateMaskTexture(pTexture->GetTexture2D()));
            if (pMask != nullptr)
                strategy.BuildFromMask(CParticleMaskOf<CTexture2DMask>(*pMask));
        }

        void ReadDistributionMode(const CEntity& section, CPrimitivePositionStrategy& strategy)
        {
            // Without the property, or with a word the table does not list, the strategy keeps the
            // mode it already has.
            if (!section.HasProperty("DISTRIBUTION"))
                return;
            const std::string strMode = section.GetPropertyValueAsString("DISTRIBUTION");
            for (const SKeyword& row : DISTRIBUTIONS)
                if (EqualsNoCase(strMode, row.m_szText))
                    strategy.SetDistributionMode(static_cast<uint8_t>(row.m_iKey));
        }

        void ReadPrimitiveParameters(const CEntity& section, CPrimitivePositionStrategy& strategy)
        {
            // In each branch SetShape comes first, because the distribution fetched after it has
            // to be the one for that shape; if it is of another class, the cast gives null and the
            // shape's parameters are skipped. A SHAPE that matches none of the three leaves the
            // strategy as it was made.
            const std::string strShape = section.GetPropertyValueAsString("SHAPE");
            if (EqualsNoCase(strShape, "POINT"))
            {
                strategy.SetShape(PRIMITIVE_SHAPE_POINT);
                // No DISTRIBUTION is read for a point: CDistributionPoint returns its position
                // whatever the mode.
                if (auto* pPoint = dynamic_cast<CDistributionPoint*>(strategy.GetDistribution()))
                    pPoint->GetPoint().m_Position = ReadFloat3(section, "POSITION");
            }
            else if (EqualsNoCase(strShape, "BOX"))
            {
                // A CENTER in a BOX section has no effect: stored content is placed around the origin.
                strategy.SetShape(PRIMITIVE_SHAPE_BOX);
                if (auto* pBox = dynamic_cast<CDistributionBox*>(strategy.GetDistribution()))
                {
                    // SIZE holds full edge lengths: 4, 2, 6 gives the corners (-2, -1, -3) and (2,
                    // 1, 3).
                    const CVector3<float> half = ReadFloat3(section, "SIZE") * 0.5f;
                    pBox->GetBox().m_Min = -half;
                    pBox->GetBox().m_Max = half;
                }
                ReadDistributionMode(section, strategy);
            }
            else if (EqualsNoCase(strShape, "SPHERE"))
            {
                strategy.SetShape(PRIMITIVE_SHAPE_SPHERE);
                if (auto* pSphere = dynamic_cast<CDistributionSphere*>(strategy.GetDistribution()))
                {
                    pSphere->GetSphere().m_Center = section.HasProperty("CENTER") ? ReadFloat3(section, "CENTER") : CVector3<float>();
                    pSphere->GetSphere().SetRadius(section.GetPropertyValueAsFloat("RADIUS"));
                }
                ReadDistributionMode(section, strategy);
            }
        }

        void ReadPositionStrategy(const CEntity& section, CParticleEmitter& emitter, CAssetsManager* pAssets)
        {
            const std::string strType = section.GetPropertyValueAsString("TYPE");
            // The strategy is installed before its parameters are read; the emitter owns it and
            // pStrategy is only borrowed. A key the registry does not hold gives null, and the
            // rest of the section, OFFSET included, is then ignored.
            CPositionStrategy* pStrategy = emitter.SetPositionStrategy(PositionStrategyKeyFromType(strType));
            if (pStrategy == nullptr)
                return;
            // Only this spelling loads its texture; "TextureMask" makes a strategy with an empty list, which stored
            // content relies on.
            if (EqualsNoCase(strType, "Mask"))
            {
                if (auto* pMask = dynamic_cast<CTextureMaskPositionStrategy*>(pStrategy))
                    ReadMaskParameters(section, *pMask, pAssets);
            }
            else if (EqualsNoCase(strType, "Primitive"))
            {
                if (auto* pPrimitive = dynamic_cast<CPrimitivePositionStrategy*>(pStrategy))
                    ReadPrimitiveParameters(section, *pPrimitive);
            }
            // Applies to every strategy type, unlike the parameters above. Without the property
            // the origin is left untouched.
            if (section.HasProperty("OFFSET"))
            {
                const CVector3<float> offset = ReadFloat3(section, "OFFSET");
                pStrategy->SetOrigin(offset.x, offset.y, offset.z);
            }
        }

        void ReadColorStrategy(const CEntity& section, CParticleEmitter& emitter)
        {
            const std::string strType = section.GetPropertyValueAsString("TYPE");
            // A section without TYPE gets the range strategy, which yields black, while a TYPE the
            // table does not list gives key 0. Testing HasProperty keeps these two cases apart.
            const int iKey = section.HasProperty("TYPE") ? ColorStrategyKeyFromType(strType) : COLOR_STRATEGY_RANGE;
            CColorStrategy* pStrategy = emitter.SetColorStrategy(iKey);
            if (pStrategy == nullptr)
                return;
            // Only "CONST" reads its COLOR: a "CONSTANT" section stays black, as stored content expects.
            if (EqualsNoCase(strType, "CONST"))
            {
                if (auto* pConstant = dynamic_cast<CConstantColorStrategy*>(pStrategy))
                {
                    const CVector3<float> color = ReadFloat3(section, "COLOR");
                    pConstant->SetColor(color.x, color.y, color.z);
                }
            }
            else if (EqualsNoCase(strType, "GRADIENT"))
            {
                // A name that is no built-in ramp leaves the strategy without keys; it stays
                // installed and yields black.
                if (auto* pGradient = dynamic_cast<CGradientColorStrategy*>(pStrategy))
                    pGradient->SetGradient(section.GetPropertyValueAsString("GRADIENT"));
            }
        }

        // Opens the script and gives the first entity of the category to pfnRead. The script is a
        // local that is destroyed on return, so a reader has to copy what it needs from the entity
        // and must not keep the pointer.
        template <class TAsset>
        TAsset* LoadFirst(const char* szCategory, const std::string& strKeyOrPath, CPakReader* pPakReader,
                          TAsset* (*pfnRead)(const CEntity*, CAssetsManager*), CAssetsManager* pAssets)
        {
            CScript script;
            OpenScript(pPakReader, strKeyOrPath, script, strKeyOrPath);
            return pfnRead(script.GetEntity(szCategory, 0), pAssets);
        }

        // Gives ReadParticleInfluence, which takes the entity alone, the two-argument signature
        // that LoadFirst calls.
        CParticleInfluence* ReadInfluenceIgnoringAssets(const CEntity* pEntity, CAssetsManager* /*pAssets*/)
        {
            return ReadParticleInfluence(pEntity);
        }

        CAssetsManager* ContextAssets(const SAssetReadContext& context)
        {
            // The context's manager wins and its node stands in when there is none. The readers
            // accept a null here: they then skip the lookups that need it.
            return context.m_pAssetsManager != nullptr ? context.m_pAssetsManager : context.m_pNode;
        }

        // The three slots adapt the readers to the one signature SetAssetReader is given: a
        // context in, a CNamed pointer out.
        CNamed* ReadParticleStateSlot(const SAssetReadContext& context)
        {
            return ReadParticleState(context.m_pEntity, ContextAssets(context));
        }

        CNamed* ReadParticleEmitterSlot(const SAssetReadContext& context)
        {
            return ReadParticleEmitter(context.m_pEntity, ContextAssets(context));
        }

        CNamed* ReadParticleInfluenceSlot(const SAssetReadContext& context)
        {
            return ReadParticleInfluence(context.m_pEntity);
        }
    }

    // These three return 0 for an unknown type and ignore case, so "mask" and "TEXTUREMASK" both
    // give 3.
    int PositionStrategyKeyFromType(const std::string& strType) { return KeyFromText(POSITION_TYPES, strType); }
    int RotationStrategyKeyFromType(const std::string& strType) { return KeyFromText(ROTATION_TYPES, strType); }
    int ColorStrategyKeyFromType(const std::string& strType) { return KeyFromText(COLOR_TYPES, strType); }

    CParticleState* ReadParticleState(const CEntity* pEntity, CAssetsManager* pAssets)
    {
        if (pEntity == nullptr)
            return nullptr;
        // Needed before the count, since ParseParticleCount takes it together with the text.
        const bool bWithTrails = pEntity->GetPropertyValueAsBool("WITH_TRAILS");
        uint32_t uiCount = DEFAULT_PARTICLE_COUNT;
        // The count is settled before the state is allocated, so a failed parse can return null
        // with nothing to free.
        if (pEntity->HasProperty("INSTANCES") &&
            !CParticleState::ParseParticleCount(pEntity->GetPropertyValueAsString("INSTANCES"), bWithTrails, uiCount,
                                                pEntity->GetNameRef()))
            return nullptr;

        CParticleState* pState = new CParticleState(uiCount, bWithTrails);
        pState->SetName(pEntity->GetNameRef());
        // Independent of WITH_TRAILS: that one goes into the constructor, this one calls
        // EnableTrails on the finished state.
        if (pEntity->GetPropertyValueAsBool("TRAILS_ENABLED"))
            pState->EnableTrails();

        // An animation is attached only when exactly one INTERNAL_MOTION names it.
        const CEntity* pMotion = nullptr;
        // pMotion ends up as the last match, so it is meaningful only together with a count of
        // exactly 1. Two sections leave the state without a motion, and no message is set.
        int iMotions = 0;
        for (uint32_t i = 0; i < pEntity->GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = pEntity->GetChildEntityAt(i);
            if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), "INTERNAL_MOTION"))
            {
                pMotion = pChild;
                ++iMotions;
            }
        }
        // Unlike a mask texture, the animation is looked up in pAssets alone and not in the
        // current scene. Without pAssets the section is passed over silently.
        if (iMotions == 1 && pAssets != nullptr)
        {
            const std::string strAnimation = pMotion->GetPropertyValueAsString("ANIMATION");
            auto* pAnimation = dynamic_cast<CAnimation*>(pAssets->FindAnimation(strAnimation));
            // Called even when the lookup gave null: an unresolved name sets a message but does
            // not fail the read.
            pState->SetInternalMotion(pAnimation);
            if (pAnimation == nullptr)
                SetUnresolvedNameMessage((pMotion->GetCategoryRef() + " " + pMotion->GetNameRef()).c_str(), "ANIMATION", strAnimation.c_str(),
                                         "the particles have no internal motion");
        }
        return pState;
    }

    CParticleEmitter* ReadParticleEmitter(const CEntity* pEntity, CAssetsManager* pAssets)
    {
        if (pEntity == nullptr)
            return nullptr;
        CParticleEmitter* pEmitter = new CParticleEmitter();
        pEmitter->SetName(pEntity->GetNameRef());
        // Each section is optional, and only the first of its category counts. Without one the
        // emitter has no strategy of that family and HasAllStrategies is false, yet the emitter is
        // still returned.
        if (const CEntity* pSection = FirstChild(*pEntity, "POSITION_STRATEGY"))
            ReadPositionStrategy(*pSection, *pEmitter, pAssets);
        // TYPE is the only property read from this section; the strategy gets no further
        // parameters here.
        if (const CEntity* pSection = FirstChild(*pEntity, "ROTATION_STRATEGY"))
            pEmitter->SetRotationStrategy(RotationStrategyKeyFromType(pSection->GetPropertyValueAsString("TYPE")));
        if (const CEntity* pSection = FirstChild(*pEntity, "COLOR_STRATEGY"))
            ReadColorStrategy(*pSection, *pEmitter);
        return pEmitter;
    }

    CParticleInfluence* ReadParticleInfluence(const CEntity* pEntity)
    {
        // The entity only decides whether an influence is made; none of its properties is read.
        return pEntity != nullptr ? new CParticleInfluence() : nullptr;
    }

    CParticleState* LoadParticleState(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader)
    {
        // Like the other two Load functions, this passes its reader directly and does not go
        // through the registered slots. The new object belongs to the caller.
        return LoadFirst("PARTICLE_STATE", strKeyOrPath, pPakReader, &ReadParticleState, pAssets);
    }

    CParticleEmitter* LoadParticleEmitter(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader)
    {
        return LoadFirst("PARTICLE_EMITTER", strKeyOrPath, pPakReader, &ReadParticleEmitter, pAssets);
    }

    CParticleInfluence* LoadParticleInfluence(CAssetsManager* pAssets, const std::string& strKeyOrPath, CPakReader* pPakReader)
    {
        return LoadFirst("PARTICLE_INFLUENCE", strKeyOrPath, pPakReader, &ReadInfluenceIgnoringAssets, pAssets);
    }

    void RegisterParticleReaders()
    {
        // These categories are the same strings the Load functions pass to LoadFirst; changing one
        // here alone would make the two routes read different entities.
        SetAssetReader("PARTICLE_STATE", &ReadParticleStateSlot);
        SetAssetReader("PARTICLE_EMITTER", &ReadParticleEmitterSlot);
        SetAssetReader("PARTICLE_INFLUENCE", &ReadParticleInfluenceSlot);
    }
}
