/*
 * Builds a 3D object, takes it through a frame and frees what it owns. Update and Render walk the
 * tree from a root: Update lets the motion components write the local transform and then rebuilds
 * it, and Render composes the locals on a shared stack and derives the world transforms from it
 * before drawing. Update therefore has to come before Render in a frame, or the drawing shows
 * older positions. A hidden object ends either walk for its whole subtree. The destructor frees
 * the component slots, the lights and the transforms, but not the children.
 */
#include "Scene/kv_Object3D.h"

#include "Application/kv_Engine.h"
#include "Application/kv_SkeletonDiagnosticTool.h"
#include "Assets/kv_AssetsManager.h"
#include "Core/kv_DumpWriter.h"
#include "Core/kv_Random.h"
#include "Graphics/kv_AssetsFactoryGraphics.h"
#include "Graphics/kv_PerObject.h"
#include "Graphics/kv_PerScene.h"
#include "Graphics/kv_TransformStack.h"
#include "Scene/kv_ActorsManager.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_LightComponent.h"
#include "Physics/kv_ParticleEmitterComponent.h"
#include "Physics/kv_ParticleInfluence.h"
#include "Physics/kv_ParticleStateComponent.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Renderers.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_SkinnedMeshRenderer.h"
#include "Scene/kv_Transform.h"
#include "Sequencer/kv_Opus.h"

#include <cstring>

namespace Korvane
{
    // The parent's index is copied at the time of the call, so it has to be set before: a parent
    // with index 4 gives 4, and a later SetIndex on it does not reach the child.
    void CHierarchical3D::SetHierarchyParent(CHierarchical3D* pParent)
    {
        SetParent(pParent);
        m_iParentIndex = pParent != nullptr ? pParent->GetIndex() : -1;
    }

    CObject3D::CObject3D(const SObject3DData* pDescription, CActorsManager* pManager, bool bContainerFlag)
        : CActor(ACTOR_KIND_OBJECT3D)
        , m_pDescription(pDescription)
        , m_iActorsManagerKind(pManager != nullptr ? pManager->GetActorsManagerKind() : CActorsManager::KIND_SCENE)
    {
        m_bContainerFlag = bContainerFlag;
        // The transforms are still null when the back end gets this object, so CreatePerObject can
        // keep the pointer but has no transform to read yet.
        m_pPerObject = CreatePerObject(this);
        // The factory does not use the manager it is given; an object of the
        // opus makes its transforms in creation mode 1.
        const int iMode = m_iActorsManagerKind == CActorsManager::KIND_OPUS ? FACTORY_MODE_OPUS_OBJECT : FACTORY_MODE_DEFAULT;
        CAssetsManager* pAssets = dynamic_cast<CAssetsManager*>(pManager);
        m_pLocalTransform = GetGraphicsFactory(iMode)->CreateTransform(pAssets);
        m_pWorldTransform = GetGraphicsFactory(iMode)->CreateTransform(pAssets);
        GetGraphicsFactory(FACTORY_MODE_DEFAULT);
    }

    CObject3D::~CObject3D()
    {
        delete m_pPerObject;
        delete m_pParticleEmitter;
        delete m_pParticleState;
        delete m_pShake;
        delete m_pParticleInfluence;
        m_LightComponents.DeleteAll();
        delete m_pCamera;
        delete m_pOrbitMotion;
        delete m_pLookAt;
        delete m_pWorldTransform;
        delete m_pLocalTransform;
        // Otherwise the parent's next traversal would call into a deleted object.
        if (CTreeNode* pParent = GetParent())
            pParent->RemoveChild(this);
        // Children are not owned: they outlive this object as roots.
        for (CTreeNode* pChild : GetChildren())
            if (CHierarchical3D* pObject = dynamic_cast<CHierarchical3D*>(pChild))
                pObject->SetHierarchyParent(nullptr);
        GetChildren().Clear();
    }

    // These setters are defined here because ReplaceSlot deletes a component: the delete has to
    // see the complete class to run its destructor, and the header only declares the names. Null
    // empties a slot, and setting the component it already holds changes nothing.
    void CObject3D::SetOrbitMotionComponent(COrbitMotionComponent* pComponent) { ReplaceSlot(m_pOrbitMotion, pComponent); }
    void CObject3D::SetLookAtComponent(CLookAtComponent* pComponent) { ReplaceSlot(m_pLookAt, pComponent); }
    void CObject3D::SetShakeComponent(CShakeComponent* pComponent) { ReplaceSlot(m_pShake, pComponent); }
    void CObject3D::SetParticleStateComponent(CParticleStateComponent* pComponent) { ReplaceSlot(m_pParticleState, pComponent); }
    void CObject3D::SetParticleEmitterComponent(CParticleEmitterComponent* pComponent) { ReplaceSlot(m_pParticleEmitter, pComponent); }
    void CObject3D::SetParticleInfluenceComponent(CParticleInfluenceComponent* pComponent) { ReplaceSlot(m_pParticleInfluence, pComponent); }

    void CObject3D::AddComponent(CComponent* pComponent)
    {
        if (pComponent == nullptr)
            return;
        // The casts are unchecked, so a component's type constant has to match its class. A type
        // without a case fills no slot here: an orbit, look-at or shake component runs in
        // UpdateMotions only after its own setter was called.
        switch (pComponent->GetType())
        {
        case COMPONENT_TYPE_CAMERA: SetCameraComponent(static_cast<CCameraComponent*>(pComponent)); break;
        case COMPONENT_TYPE_LIGHT: AddLightComponent(static_cast<CLightComponent*>(pComponent)); break;
        case COMPONENT_TYPE_RIGID_MESH_RENDERER: AddRigidMeshRenderer(static_cast<CRigidMeshRenderer*>(pComponent)); break;
        case COMPONENT_TYPE_SPRITE_RENDERER: AddSpriteRenderer(static_cast<CSpriteRenderer*>(pComponent)); break;
        default: break;
        }
        CKvComponental::AddComponent(pComponent);
    }

    void CObject3D::SetPosition(const CVector3<float>& v)
    {
        m_pLocalTransform->SetPositionVector(v);
    }

    void CObject3D::SetPosition(float x, float y, float z)
    {
        m_pLocalTransform->SetPosition(x, y, z);
    }

    void CObject3D::SetCameraComponent(CCameraComponent* pCamera)
    {
        if (m_pCamera != pCamera)
            delete m_pCamera;
        m_pCamera = pCamera;
    }

    void CObject3D::AddLightComponent(CLightComponent* pLight)
    {
        // Keeps nulls out of the list, since the loops in Update and Render call each light
        // without a check.
        if (pLight == nullptr)
            return;
        m_LightComponents.Add(pLight);
        // The index is that of the light just added: the third light is reported with 2.
        OnComponentAdded(pLight, m_LightComponents.GetCount() - 1);
    }

    CLightComponent* CObject3D::GetLightComponent(uint32_t uiIndex) const
    {
        return uiIndex < m_LightComponents.GetCount() ? m_LightComponents.Get(uiIndex) : nullptr;
    }

    void CObject3D::UpdateHierarchy(CPerScene* pPerScene)
    {
        // Because a child returns here, this can be called for a whole flat list of objects and
        // each tree is still updated once, from its root.
        if (GetParent() == nullptr)
            Update(pPerScene, m_pPerObject);
    }

    void CObject3D::RenderHierarchy(CRenderOutput* pOutput, CPerScene* pPerScene)
    {
        if (GetParent() != nullptr)
            return;
        CScene* pScene = GetCurrentScene();
        Render(pOutput, pPerScene, m_pPerObject, pScene != nullptr ? pScene->GetTransformStack() : nullptr);
    }

    void CObject3D::Update(CPerScene* pPerScene, CPerObject* pPerObject)
    {
        // The return comes before UpdateMotions, so the motions of a hidden object get no time and
        // go on from where they stopped once it is visible again.
        if (!m_bVisible)
            return;
        // Particles and motions move the object before its transform is
        // rebuilt; each is called directly by its slot or list.
        UpdateMotions(pPerScene);
        m_pLocalTransform->Update();
        // Trails are recorded here; the renderers write their semantic
        // variables when they draw, once the scene's camera and lights and
        // the object's matrices of this frame are known.
        if (pPerScene != nullptr && pPerObject != nullptr)
            for (CInstancedMeshRenderer* pRenderer : m_InstancedMeshRenderers)
                pRenderer->Update(*pPerScene, *pPerObject);
        for (CLightComponent* pLight : m_LightComponents)
            if (pLight->IsEnabled())
                pLight->OnUpdate();
        // Each child gets its own constant block, not the one this call was given. Nodes that are
        // not 3D objects are passed over together with their subtrees.
        for (CTreeNode* pChild : GetChildren())
            if (CObject3D* pObject = dynamic_cast<CObject3D*>(pChild))
                pObject->Update(pPerScene, pObject->m_pPerObject);
    }

    void CObject3D::UpdateMotions(const CPerScene* pPerScene)
    {
        const CEngine* pEngine = GetEngine();
        const double dt = pEngine != nullptr ? pEngine->GetFrameDelta() : 0.0;
        if (m_pParticleState != nullptr)
        {
            const CVector3<float> camera = pPerScene != nullptr ? pPerScene->GetCameraPosition() : CVector3<float>();
            m_pParticleState->Update({camera.x, camera.y, camera.z}, dt);
        }
        // The orbit sets the position outright, so it comes before the look-at, which then turns
        // from this frame's position, and before the shake, whose displacement it would otherwise
        // overwrite.
        if (m_pOrbitMotion != nullptr)
            m_pOrbitMotion->Update(dt);
        if (m_pLookAt != nullptr)
            m_pLookAt->Update(dt);
        if (m_pShake != nullptr)
            m_pShake->Update(dt);
    }

    void CObject3D::Render(CRenderOutput* pOutput, CPerScene* pPerScene, CPerObject* pPerObject, CTransformStack* pStack)
    {
        // Leaves before the push, so the stack stays balanced; a return added further down has to
        // pop first when a stack was given.
        if (!m_bVisible)
            return;
        // Comes before the renderers, so that they find this frame's world transform. The product
        // stays on the stack while the children render, which is what places them relative to this
        // object.
        if (pStack != nullptr)
            PushObjectTransform(*pStack, *m_pLocalTransform, *m_pWorldTransform, &m_DecomposedWorld);
        // Only these draw calls need the output and both blocks. With any of them null the walk
        // still derives the world transforms, calls the lights and visits the children.
        if (pOutput != nullptr && pPerScene != nullptr && pPerObject != nullptr)
        {
            for (CRigidMeshRenderer* pRenderer : m_RigidMeshRenderers)
                pRenderer->Render(*pOutput, *pPerScene, *pPerObject);
            for (CSpriteRenderer* pRenderer : m_SpriteRenderers)
                pRenderer->Render(*pOutput, *pPerScene, *pPerObject);
            for (CInstancedMeshRenderer* pRenderer : m_InstancedMeshRenderers)
                pRenderer->Render(*pOutput, *pPerScene, *pPerObject);
            for (CInstancedBillboardRenderer* pRenderer : m_InstancedBillboardRenderers)
                pRenderer->Render(*pOutput, *pPerScene, *pPerObject);
        }
        // Skinned meshes draw nothing but their skeletons' diagnostics, which
        // need neither the output nor the blocks.
        if (IsSkeletonDiagnosticsOn())
            for (const CSkinnedMeshRenderer* pRenderer : m_SkinnedMeshRenderers)
                if (pRenderer->GetSkeleton() != nullptr)
                    DrawSkeletonDiagnostics(*pRenderer);
        for (CLightComponent* pLight : m_LightComponents)
            if (pLight->IsEnabled())
                pLight->OnRender();
        for (CTreeNode* pChild : GetChildren())
            if (CObject3D* pObject = dynamic_cast<CObject3D*>(pChild))
                pObject->Render(pOutput, pPerScene, pObject->m_pPerObject, pStack);
        if (pStack != nullptr)
            PopObjectTransform(*pStack);
    }

    void CObject3D::UpdatePerObjectConstants(const CPerScene& perScene)
    {
        if (m_pPerObject != nullptr)
            m_pPerObject->Update(perScene);
    }

    void CObject3D::RandomizePosition()
    {
        // Three statements, so that the draws come in the order z, y, x: C++ does not fix the
        // order in which the arguments of one call are evaluated, and the same random sequence
        // could then give other positions.
        const int z = RandomInt(-2, 2);
        const int y = RandomInt(-4, 4);
        const int x = RandomInt(-5, 5);
        SetPosition(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    void CObject3D::VisitChildren()
    {
        for (CTreeNode* pChild : GetChildren())
            if (CObject3D* pObject = dynamic_cast<CObject3D*>(pChild))
                pObject->VisitChildren();
    }

    void CObject3D::Dump(CDumpWriter& writer) const
    {
        writer.PrintLine("Object3D name = %s", GetName().c_str());
        if (m_pCamera != nullptr)
            writer.PrintLine("Has Camera");
        if (!m_LightComponents.IsEmpty())
            writer.PrintLine("Has Light Sources");
        const CTransform& local = *m_pLocalTransform;
        writer.PrintLine("Position: %f , %f , %f ", local.GetPositionX(), local.GetPositionY(), local.GetPositionZ());
        writer.PrintLine("Rotation: %f , %f , %f ", local.GetRotationX(), local.GetRotationY(), local.GetRotationZ());
        writer.PrintLine("Scale: %f , %f , %f ", local.GetScaleX(), local.GetScaleY(), local.GetScaleZ());
        if (const CTreeNode* pParent = GetParent())
            writer.PrintLine("Object has parent: %s ", pParent->GetName().c_str());
        writer.PrintLine("Childs no = %d", static_cast<int>(GetChildren().GetCount()));
        // The number printed is the place in the list, and nodes that are not 3D objects are
        // skipped: with such a node at 1 among three, the lines read 0 and 2 while the count above
        // says 3.
        for (uint32_t i = 0; i < GetChildren().GetCount(); ++i)
        {
            const CObject3D* pChild = dynamic_cast<const CObject3D*>(GetChildren().Get(i));
            if (pChild == nullptr)
                continue;
            writer.PrintLine("Child %d] ", static_cast<int>(i));
            writer.Indent();
            pChild->Dump(writer);
            writer.Unindent();
        }
    }

    void CObject3D::DumpChildIndices(CDumpWriter& writer) const
    {
        for (uint32_t i = 0; i < GetChildren().GetCount(); ++i)
        {
            const CObject3D* pChild = dynamic_cast<const CObject3D*>(GetChildren().Get(i));
            if (pChild == nullptr)
                continue;
            writer.PrintLine("%d] ", static_cast<int>(i));
            writer.Indent();
            pChild->DumpChildIndices(writer);
            writer.Unindent();
        }
    }

    // Even when the decomposition is skipped the matrix has been pushed, so each call needs its
    // PopObjectTransform.
    void PushObjectTransform(CTransformStack& stack, const CTransform& local, CTransform& world, SDecomposedWorld* pLast)
    {
        stack.Push();
        stack.MultiplyTop(local);
        const SFloat4x4& top = stack.GetTop();
        // A comparison of bytes, not of numbers: 0.0 and -0.0 count as different, which costs one
        // more decomposition and nothing else. The record starts invalid, so the first call
        // decomposes. Code that comes to write the world transform elsewhere has to clear
        // m_bValid, or an unchanged top would leave that value standing.
        if (pLast != nullptr && pLast->m_bValid && std::memcmp(&top, &pLast->m_Top, sizeof(SFloat4x4)) == 0)
            return;
        stack.DecomposeTop(world);
        if (pLast != nullptr)
        {
            pLast->m_Top = top;
            pLast->m_bValid = true;
        }
    }

    void PopObjectTransform(CTransformStack& stack)
    {
        stack.Pop();
    }
}
