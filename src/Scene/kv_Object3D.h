#pragma once

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Float4x4.h"
#include "Core/kv_Tree.h"
#include "Core/kv_Vector3.h"
#include "Scene/kv_Componental.h"

#include <cstdint>

namespace Korvane
{
    class CActorsManager;
    class CCameraComponent;
    class CDumpWriter;
    class CLightComponent;
    class CLookAtComponent;
    class COrbitMotionComponent;
    class CParticleEmitterComponent;
    class CParticleInfluenceComponent;
    class CParticleStateComponent;
    class CShakeComponent;
    class CPerObject;
    class CPerScene;
    class CRenderOutput;
    class CTransform;
    class CTransformStack;
    struct SObject3DData;

    // What an actors manager holds: the actor kind tells a 3D object (1) from
    // other actors.
    class CActor
    {
    public:
        static constexpr int ACTOR_KIND_OBJECT3D = 1;

        explicit CActor(int iKind) : m_iActorKind(iKind) {}
        virtual ~CActor() = default;

        int GetActorKind() const { return m_iActorKind; }

    protected:
        int m_iActorKind;
    };

    // The tree part of a 3D object: its index in its actors manager and its
    // parent's (-1 without a parent). It does not own its children.
    class CHierarchical3D : public CTreeNode
    {
    public:
        CHierarchical3D() : CTreeNode(false) {}
        ~CHierarchical3D() override = default;

        // Parent pointer and parent index.
        virtual void SetHierarchyParent(CHierarchical3D* pParent);

        int GetIndex() const { return m_iIndex; }
        void SetIndex(int iIndex) { m_iIndex = iIndex; }
        int GetParentIndex() const { return m_iParentIndex; }

    protected:
        int m_iReserved = 0;
        int m_iIndex = -1;
        int m_iParentIndex = -1;
    };

    // The stack top an object's world transform was last decomposed from.
    struct SDecomposedWorld
    {
        SFloat4x4 m_Top;
        bool m_bValid = false;
    };

    // The one actor class: a local transform (what scripts, animations and
    // motions write), a world transform (what the render traversal derives),
    // optional component slots it owns, and the per-object constant block.
    class CObject3D : public CKvComponental, public CHierarchical3D, public CActor
    {
    public:
        // The transforms come from the graphics asset factory (creation mode 1
        // for an object of the opus), the constant block from the back end.
        CObject3D(const SObject3DData* pDescription, CActorsManager* pManager, bool bContainerFlag);
        ~CObject3D() override;

        // Files the component by its type, then in the container's list.
        void AddComponent(CComponent* pComponent) override;

        void SetPosition(const CVector3<float>& v);
        void SetPosition(float x, float y, float z);
        CTransform* GetLocalTransform() const { return m_pLocalTransform; }
        CTransform* GetWorldTransform() const { return m_pWorldTransform; }

        // Setters take ownership; a component the slot held before is deleted.
        void SetCameraComponent(CCameraComponent* pCamera);
        CCameraComponent* GetCameraComponent() const { return m_pCamera; }
        void SetOrbitMotionComponent(COrbitMotionComponent* pComponent);
        COrbitMotionComponent* GetOrbitMotionComponent() const { return m_pOrbitMotion; }
        void SetLookAtComponent(CLookAtComponent* pComponent);
        CLookAtComponent* GetLookAtComponent() const { return m_pLookAt; }
        void SetShakeComponent(CShakeComponent* pComponent);
        CShakeComponent* GetShakeComponent() const { return m_pShake; }
        void SetParticleStateComponent(CParticleStateComponent* pComponent);
        CParticleStateComponent* GetParticleStateComponent() const { return m_pParticleState; }
        bool HasParticleStateComponent() const { return m_pParticleState != nullptr; }
        void SetParticleEmitterComponent(CParticleEmitterComponent* pComponent);
        CParticleEmitterComponent* GetParticleEmitterComponent() const { return m_pParticleEmitter; }
        bool HasParticleEmitterComponent() const { return m_pParticleEmitter != nullptr; }
        void SetParticleInfluenceComponent(CParticleInfluenceComponent* pComponent);
        CParticleInfluenceComponent* GetParticleInfluenceComponent() const { return m_pParticleInfluence; }

        // Takes ownership.
        void AddLightComponent(CLightComponent* pLight);
        // Null past the end: content decides how many lights an object has.
        CLightComponent* GetLightComponent(uint32_t uiIndex) const;
        uint32_t GetLightComponentCount() const { return m_LightComponents.GetCount(); }

        bool IsVisible() const { return m_bVisible; }
        void SetVisible(bool bVisible) { m_bVisible = bVisible; }

        // The description the object was made from while its reader runs; the
        // reader clears it before the description goes.
        const SObject3DData* GetDescription() const { return m_pDescription; }
        void SetDescription(const SObject3DData* pDescription) { m_pDescription = pDescription; }

        int GetActorsManagerKind() const { return m_iActorsManagerKind; }
        CPerObject* GetPerObject() const { return m_pPerObject; }

        // The traversals from this object with its own per-object block; they
        // do nothing for an object that has a parent (its parent visits it).
        void UpdateHierarchy(CPerScene* pPerScene);
        // On the current scene's transform stack.
        void RenderHierarchy(CRenderOutput* pOutput, CPerScene* pPerScene);

        // One object and its visible subtree. Render composes the world
        // transforms on the given stack (none: the world transforms stay).
        void Update(CPerScene* pPerScene, CPerObject* pPerObject);
        void Render(CRenderOutput* pOutput, CPerScene* pPerScene, CPerObject* pPerObject, CTransformStack* pStack);

        // The particle-state component, then the orbit, look-at and shake motions, with the engine's frame delta
        // (0 without an engine) and the scene block's camera position; the first steps of Update.
        void UpdateMotions(const CPerScene* pPerScene);

        // The per-object block's matrices from the local transform and the
        // scene block's view and projection.
        void UpdatePerObjectConstants(const CPerScene& perScene);

        // Each draws three whole numbers: z in -1..2, y in -3..4, x in -4..5.
        void RandomizePosition();
        void VisitChildren();

        void Dump(CDumpWriter& writer) const override;
        void DumpChildIndices(CDumpWriter& writer) const;

    private:
        // The slot's component goes unless it is the new one.
        template <class TComponent>
        static void ReplaceSlot(TComponent*& pSlot, TComponent* pComponent)
        {
            if (pSlot != pComponent)
                delete pSlot;
            pSlot = pComponent;
        }

        const SObject3DData* m_pDescription;
        bool m_bVisible = true;
        CTransform* m_pLocalTransform = nullptr;
        CTransform* m_pWorldTransform = nullptr;
        SDecomposedWorld m_DecomposedWorld;
        CParticleStateComponent* m_pParticleState = nullptr;
        CParticleInfluenceComponent* m_pParticleInfluence = nullptr;
        CParticleEmitterComponent* m_pParticleEmitter = nullptr;
        CCameraComponent* m_pCamera = nullptr;
        COrbitMotionComponent* m_pOrbitMotion = nullptr;
        CLookAtComponent* m_pLookAt = nullptr;
        CShakeComponent* m_pShake = nullptr;
        CArrayPtr<CLightComponent> m_LightComponents; // owned
        int m_iActorsManagerKind;
        CPerObject* m_pPerObject = nullptr;
    };

    // The transform-stack steps of the render traversal: push, multiply the
    // top by the local transform, decompose it into the world transform; then
    // the pop after the children. Given the record of the top last decomposed
    // into the world transform (nothing else writes it), the decomposition is
    // skipped while the top is the same to the bit.
    void PushObjectTransform(CTransformStack& stack, const CTransform& local, CTransform& world, SDecomposedWorld* pLast = nullptr);
    void PopObjectTransform(CTransformStack& stack);
}
