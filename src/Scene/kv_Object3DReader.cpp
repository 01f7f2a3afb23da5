/*
 * Turns an object3D entity of a script into an object in the engine. ReadObject3D has the engine
 * create the object, sets the transform values the entity gives, and hands each COMPONENT child to
 * the builder of the first matching row in COMPONENT_ROWS. A builder makes the component, looks up
 * the assets it names and gives it to the object. Lights add up, while a second component for the
 * same slot, such as a camera or a shake, replaces the first. LoadObject3D and the registered
 * ReadObject3DAsset both end in ReadObject3D, which needs an engine and a manager of both assets
 * and actors.
 */
#include "Scene/kv_Object3DReader.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_CameraAsset.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_LightAsset.h"
#include "Assets/kv_Mesh.h"
#include "Assets/kv_Texture.h"
#include "Assets/kv_Object3DData.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_Sprite.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_Number.h"
#include "Core/kv_String.h"

#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_LightComponent.h"
#include "Scene/kv_MotionComponents.h"
#include "Physics/kv_ParticleEmitter.h"
#include "Physics/kv_ParticleEmitterComponent.h"
#include "Physics/kv_ParticleInfluence.h"
#include "Physics/kv_ParticleSolver.h"
#include "Physics/kv_ParticleState.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Transform.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* OBJECT3D_CATEGORY = "object3D";
        constexpr const char* COMPONENT_CATEGORY = "COMPONENT";

        using FBuildComponent = void (*)(const CEntity& component, CObject3D& object, CAssetsManager* pAssets);

        void BuildLight(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            // The reader's light components have no owner.
            CLightComponent* pLight = new CLightComponent();
            // The name is set before AddLightComponent, which announces the light through
            // OnComponentAdded. The asset follows later, so at that moment the light has its name
            // but no asset yet.
            pLight->SetName(component.GetNameRef());
            object.AddLightComponent(pLight);
            CLightAsset* pAsset = GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreatePointLight(pAssets);
            if (pAsset != nullptr)
                pAsset->SetName(component.GetNameRef());
            pLight->SetLightAsset(pAsset);
        }

        void BuildCamera(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CCameraComponent* pCamera = new CCameraComponent();
            pCamera->SetName(component.GetNameRef());
            object.SetCameraComponent(pCamera);
            CCameraAsset* pAsset = GetGraphicsFactory(FACTORY_MODE_DEFAULT)->CreatePerspectiveCamera(pAssets);
            if (pAsset != nullptr)
                pAsset->SetName(component.GetNameRef());
            pCamera->SetCameraAsset(pAsset);
        }

        // A component's name that finds no asset is said once, at load; the
        // component keeps a null reference, which its renderer skips.
        template <class T>
        T* SayIfUnresolved(T* pFound, const CEntity& component, const CObject3D& object, const char* szKey, const char* szInstead)
        {
            const std::string strName = component.GetPropertyValueAsString(szKey);
            // A key that is absent passes in silence; only a name that was given and not found is
            // reported. The callers cast with dynamic_cast, so an asset of another class under
            // that name counts as not found too.
            if (pFound == nullptr && component.HasProperty(szKey))
            {
                const std::string strOwner = "object3D " + object.GetName() + ", COMPONENT " + component.GetNameRef();
                SetUnresolvedNameMessage(strOwner.c_str(), szKey, strName.c_str(), szInstead);
            }
            return pFound;
        }

        CMesh* FindMesh(const CEntity& component, const CObject3D& object, CAssetsManager* pAssets)
        {
            if (pAssets == nullptr)
                return nullptr;
            return SayIfUnresolved(dynamic_cast<CMesh*>(pAssets->FindMesh(component.GetPropertyValueAsString("MESH"))), component, object, "MESH",
                                   "the renderer draws nothing");
        }

        CParticleState* FindParticleState(const CEntity& component, const CObject3D& object, CAssetsManager* pAssets)
        {
            if (pAssets == nullptr)
                return nullptr;
            return SayIfUnresolved(dynamic_cast<CParticleState*>(pAssets->FindParticleState(component.GetPropertyValueAsString("PARTICLE_STATE"))),
                                   component, object, "PARTICLE_STATE", "the component has no particles");
        }

        // Renderers are not named; names that no asset has leave null
        // references, which the renderers skip.
        void BuildRigidMeshRenderer(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CRigidMeshRenderer* pRenderer = new CRigidMeshRenderer();
            pRenderer->SetMesh(FindMesh(component, object, pAssets));
            object.AddRigidMeshRenderer(pRenderer);
        }

        void BuildSpriteRenderer(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CSpriteRenderer* pRenderer = new CSpriteRenderer();
            if (pAssets != nullptr)
                pRenderer->SetSpriteState(SayIfUnresolved(dynamic_cast<CSpriteState*>(pAssets->FindSpriteState(component.GetPropertyValueAsString("SPRITE_STATE"))),
                                                          component, object, "SPRITE_STATE", "the renderer draws nothing"));
            object.AddSpriteRenderer(pRenderer);
        }

        // The two references are looked up independently: a missing mesh does not keep the state
        // from being set, and each unresolved name gives its own message.
        void BuildInstancedMeshRenderer(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CInstancedMeshRenderer* pRenderer = new CInstancedMeshRenderer();
            pRenderer->SetState(FindParticleState(component, object, pAssets));
            pRenderer->SetMesh(FindMesh(component, object, pAssets));
            object.AddInstancedMeshRenderer(pRenderer);
        }

        void BuildBillboardRenderer(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CInstancedBillboardRenderer* pRenderer = new CInstancedBillboardRenderer();
            pRenderer->SetState(FindParticleState(component, object, pAssets));
            if (pAssets != nullptr)
                pRenderer->SetTexture(SayIfUnresolved(dynamic_cast<CTexture*>(pAssets->FindTexture(component.GetPropertyValueAsString("TEXTURE"))),
                                                      component, object, "TEXTURE", "the particles are drawn without it"));
            // Without COLOR the renderer keeps the colour it was constructed with; reading the
            // absent key regardless would overwrite it.
            if (component.HasProperty("COLOR"))
            {
                const SFloat4 color = component.GetPropertyValueAsFloat4("COLOR");
                pRenderer->SetColor(color.x, color.y, color.z, color.w);
            }
            object.AddInstancedBillboardRenderer(pRenderer);
        }

        // Takes nothing from the entity; the unused parameters are there so that the function fits
        // the table of builders.
        void BuildMetaballsRenderer(const CEntity& /*component*/, CObject3D& object, CAssetsManager* /*pAssets*/)
        {
            object.AddMetaballsRenderer(new CMetaballsRenderer());
        }

        // A missing key reads as the getter's error text, which reads as 0.
        float ReadNumberText(const CEntity& component, const char* szKey)
        {
            return ParseFloat(component.GetPropertyValueAsString(szKey));
        }

        void BuildOrbitMotion(const CEntity& component, CObject3D& object, CAssetsManager* /*pAssets*/)
        {
            COrbitMotionComponent* pOrbit = new COrbitMotionComponent(&object);
            pOrbit->SetName(component.GetNameRef());
            object.SetOrbitMotionComponent(pOrbit);
            // These overwrite the component's defaults of 5, 6 and 0 whatever the entity holds:
            // with radius 8 and no height key the orbit gets radius 8 and height 0, not 6.
            pOrbit->GetRadius().SetValue(ReadNumberText(component, "radius"));
            pOrbit->GetHeight().SetValue(ReadNumberText(component, "height"));
            pOrbit->GetAngle().SetValue(ReadNumberText(component, "angle"));
        }

        void BuildLookAt(const CEntity& component, CObject3D& object, CAssetsManager* /*pAssets*/)
        {
            // The entity gives only the name; no target is read from it, so the object turns
            // toward the component's default one.
            CLookAtComponent* pLookAt = new CLookAtComponent(&object);
            pLookAt->SetName(component.GetNameRef());
            object.SetLookAtComponent(pLookAt);
        }

        // The component starts without events, so it moves nothing until one of its Add methods
        // has been called.
        void BuildShake(const CEntity& component, CObject3D& object, CAssetsManager* /*pAssets*/)
        {
            CShakeComponent* pShake = new CShakeComponent(&object);
            pShake->SetName(component.GetNameRef());
            object.SetShakeComponent(pShake);
        }

        // Serves two builders: the emitter component is given the result as its emitter, while the
        // particle-state component only lets its solvers share data with the result's position
        // strategy.
        CParticleEmitter* FindParticleEmitterNamed(const CEntity& component, const CObject3D& object, CAssetsManager* pAssets)
        {
            if (pAssets == nullptr)
                return nullptr;
            return SayIfUnresolved(dynamic_cast<CParticleEmitter*>(pAssets->FindParticleEmitter(component.GetPropertyValueAsString("PARTICLE_EMITTER"))),
                                   component, object, "PARTICLE_EMITTER", "no particles are emitted from it");
        }

        // A solver name builds its solver (handing its data to the emitter's position strategy when that strategy
        // is of the class that uses it); null for any other text, which is a force name.
        CParticleSolver* MakeSolver(const std::string& strName, CParticleEmitter* pEmitter)
        {
            // Names match without regard to case, so worm gives a worm solver. EXPLODE returns at
            // once and skips the sharing step below; any other text leaves pSolver null, which
            // tells the caller to keep the text as a force name.
            CParticleSolver* pSolver = nullptr;
            if (EqualsNoCase(strName, "WORM"))
                pSolver = new CParticleWormSolver();
            else if (EqualsNoCase(strName, "TENTACLE"))
                pSolver = new CParticleTentacleSolver();
            else if (EqualsNoCase(strName, "EXPLODE"))
                return new CParticleExplodeSolver();
            if (pSolver != nullptr && pEmitter != nullptr)
                pSolver->ShareWith(pEmitter->GetPositionStrategy());
            return pSolver;
        }

        void BuildParticleState(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            // The object's description gets the component's record while the reader runs; the component keeps
            // a copy of it, since the description goes when the reader returns.
            SObject3DData* pDescription = const_cast<SObject3DData*>(object.GetDescription());
            SParticleStateComponentData* pData = new SParticleStateComponentData();
            if (pDescription != nullptr)
                pDescription->SetParticleStateComponentData(pData);
            CParticleStateComponent* pComponent = new CParticleStateComponent(pData, &object);
            // With a description the record stays with it and must not be deleted here. Without
            // one nothing else holds the record, so it goes as soon as the component has its copy.
            if (pDescription == nullptr)
                delete pData;
            pComponent->SetState(FindParticleState(component, object, pAssets));
            // The emitter is optional, and it has to be found before the loop, since MakeSolver
            // needs it for each worm or tentacle solver.
            CParticleEmitter* pEmitter = component.HasProperty("PARTICLE_EMITTER") ? FindParticleEmitterNamed(component, object, pAssets) : nullptr;
            // Walks the properties by index because SOLVER may occur more than once, while a
            // lookup by name yields a single value. Entries are added in the order of the entity:
            // SOLVER values of Worm, Wind and Explode give two solvers and the force name Wind.
            for (int i = 0; i < component.GetPropertyCount(); ++i)
            {
                if (!EqualsNoCase(component.GetPropertyName(i), "SOLVER"))
                    continue;
                const std::string strName = component.GetPropertyValue(i);
                if (CParticleSolver* pSolver = MakeSolver(strName, pEmitter))
                    pComponent->AddSolver(pSolver);
                else
                    pComponent->AddForceName(strName);
            }
            object.SetParticleStateComponent(pComponent);
        }

        void BuildParticleEmitter(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CParticleEmitterComponent* pComponent = new CParticleEmitterComponent(&object);
            pComponent->SetEmitter(FindParticleEmitterNamed(component, object, pAssets));
            pComponent->AddState(FindParticleState(component, object, pAssets));
            object.SetParticleEmitterComponent(pComponent);
        }

        void BuildParticleInfluence(const CEntity& component, CObject3D& object, CAssetsManager* pAssets)
        {
            CParticleInfluenceComponent* pComponent = new CParticleInfluenceComponent(&object);
            pComponent->AddState(FindParticleState(component, object, pAssets));
            object.SetParticleInfluenceComponent(pComponent);
        }

        // The first row whose keyword equals the TYPE (or, for rows that allow
        // it, the component's name) decides what is built. Rows without a
        // builder are kinds whose component classes come later: they build
        // nothing yet, and still stop the search.
        struct SComponentRow
        {
            const char* m_szKeyword;
            bool m_bOrName;
            FBuildComponent m_pfnBuild;
        };

        // clang-format off
        const SComponentRow COMPONENT_ROWS[] = {
            {"Light",                 false, &BuildLight},
            {"CameraComponent",       false, &BuildCamera},
            {"Camera",                false, &BuildCamera},
            {"OrbitMotion",           false, &BuildOrbitMotion},
            {"LookAt",                false, &BuildLookAt},
            {"Shake",                 false, &BuildShake},
            {"RigidMeshRenderer",     true,  &BuildRigidMeshRenderer},
            {"SpriteRenderer",        false, &BuildSpriteRenderer},
            {"InstancedMeshRenderer", true,  &BuildInstancedMeshRenderer},
            {"BillboardRenderer",     true,  &BuildBillboardRenderer},
            {"MetaballsRenderer",     false, &BuildMetaballsRenderer},
            {"ParticleState",         true,  &BuildParticleState},
            {"ParticleEmitter",       true,  &BuildParticleEmitter},
            {"ParticleInfluence",     true,  &BuildParticleInfluence},
        };
        // clang-format on

        const SComponentRow* FindComponentRow(const CEntity& component)
        {
            const std::string strType = component.GetPropertyValueAsString("TYPE");
            // The order of the rows matters, since each one tests TYPE and name together before
            // the next is tried. A component named RigidMeshRenderer with the TYPE ParticleState
            // stops at the RigidMeshRenderer row, so its name wins over the later TYPE. With the
            // TYPE Light it stops at the first row, and the TYPE wins.
            for (const SComponentRow& row : COMPONENT_ROWS)
                if (EqualsNoCase(strType, row.m_szKeyword) || (row.m_bOrName && EqualsNoCase(component.GetNameRef(), row.m_szKeyword)))
                    return &row;
            // An unknown kind gives null, and ReadObject3D then passes over the component without
            // a message.
            return nullptr;
        }

        CVector3<float> ToVector(const SFloat3& value)
        {
            return {value.x, value.y, value.z};
        }
    }

    CObject3D* ReadObject3D(const CEntity& entity, CAssetsManager* pAssets)
    {
        // This cast succeeds only when the assets manager is an actors manager as well. Otherwise,
        // or without an engine, nothing is created and the caller gets null.
        CActorsManager* pActors = dynamic_cast<CActorsManager*>(pAssets);
        CEngine* pEngine = GetEngine();
        if (pActors == nullptr || pEngine == nullptr)
            return nullptr;

        // The description lives only while the object is read.
        SObject3DData description;
        // The object holds the address of this local while the builders run, and
        // BuildParticleState writes to it. A return added between here and the end has to clear
        // the object's pointer first, or it would be left dangling.
        CObject3D* pObject = pEngine->CreateObject3D(&description, *pActors);
        pObject->SetName(entity.GetNameRef());

        CTransform& local = *pObject->GetLocalTransform();
        // Each value is optional, and an absent key leaves what the new transform holds: an entity
        // with only POSITION 1, 2, 3 moves the object and keeps its rotation and scale as created.
        if (entity.HasProperty("POSITION"))
            local.SetPositionVector(ToVector(entity.GetPropertyValueAsFloat3("POSITION")));
        if (entity.HasProperty("ROTATION"))
            local.SetRotationVector(ToVector(entity.GetPropertyValueAsFloat3("ROTATION")));
        if (entity.HasProperty("SCALE"))
            local.SetScaleVector(ToVector(entity.GetPropertyValueAsFloat3("SCALE")));

        // Components are built in the order of the script, so for a slot that is given twice the
        // last one stays. Children of another category are skipped.
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pComponent = entity.GetChildEntityAt(i);
            if (pComponent == nullptr || !EqualsNoCase(pComponent->GetCategoryRef(), COMPONENT_CATEGORY))
                continue;
            const SComponentRow* pRow = FindComponentRow(*pComponent);
            // The call goes through the row's function pointer, so a new kind of component needs a
            // builder and a row, and no change here.
            if (pRow != nullptr && pRow->m_pfnBuild != nullptr)
                pRow->m_pfnBuild(*pComponent, *pObject, pAssets);
        }

        pObject->SetDescription(nullptr);
        return pObject;
    }

    CObject3D* LoadObject3D(const std::string& strPathOrKey, CAssetsManager* pAssets, CPakReader* pPakReader)
    {
        CScript script;
        OpenScript(pPakReader, strPathOrKey, script, strPathOrKey);
        // Only the first object3D entity is read; further ones in the same script are ignored. A
        // script without one gives null.
        const CEntity* pEntity = script.GetEntity(OBJECT3D_CATEGORY, 0);
        return pEntity != nullptr ? ReadObject3D(*pEntity, pAssets) : nullptr;
    }

    CNamed* ReadObject3DAsset(const SAssetReadContext& context)
    {
        if (context.m_pEntity == nullptr)
            return nullptr;
        // The node stands in as the assets manager when the context names none; ReadObject3D still
        // requires it to be an actors manager too.
        CAssetsManager* pAssets = context.m_pAssetsManager != nullptr ? context.m_pAssetsManager : context.m_pNode;
        // The object belongs to its node's actors, not to the caller.
        ReadObject3D(*context.m_pEntity, pAssets);
        // Null is the answer after a successful read too, so it does not tell a caller that
        // reading failed.
        return nullptr;
    }

    void RegisterObject3DReader()
    {
        // This entry serves objects that are read as assets; LoadObject3D calls ReadObject3D
        // directly and does not go through it.
        SetAssetReader("OBJECT3D", &ReadObject3DAsset);
    }
}
