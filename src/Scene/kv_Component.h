#pragma once

#include "Core/kv_Named.h"

#include <string>

namespace Korvane
{
    class CObject3D;
    class IVariable;

    // The type code every component class hands to CComponent; containers and
    // factories tell components apart by it.
    enum EComponentType : int
    {
        COMPONENT_TYPE_CAMERA = 4,
        COMPONENT_TYPE_LIGHT = 5,
        COMPONENT_TYPE_RIGID_MESH_RENDERER = 6,
        COMPONENT_TYPE_SKINNED_MESH_RENDERER = 7, // made by code only
        COMPONENT_TYPE_SPRITE_RENDERER = 8,
        COMPONENT_TYPE_INSTANCED_BILLBOARD_RENDERER = 12,
        COMPONENT_TYPE_INSTANCED_MESH_RENDERER = 13,
        COMPONENT_TYPE_METABALLS_RENDERER = 14,
        COMPONENT_TYPE_ORBIT_MOTION = 16,
        COMPONENT_TYPE_SHAKE = 17,
        COMPONENT_TYPE_LOOK_AT = 18,
        COMPONENT_TYPE_PARTICLE_EMITTER = 27,
        COMPONENT_TYPE_PARTICLE_STATE = 28,
        COMPONENT_TYPE_PARTICLE_INFLUENCE = 29,
    };

    // What an object does beyond having a transform. The name is the
    // component's script name; the owner may be null (the object reader's light
    // components have none).
    class CComponent : public CNamed
    {
    public:
        CComponent(CObject3D* pOwner, int iType) : m_iType(iType), m_pOwner(pOwner) {}
        explicit CComponent(int iType) : m_iType(iType) {}
        ~CComponent() override = default;

        CComponent(const CComponent&) = delete;
        CComponent& operator=(const CComponent&) = delete;

        // Whether the container lists the component a second time; no
        // component of this system is.
        virtual bool IsListed() const { return false; }
        virtual void OnRender() {}
        virtual void OnUpdate() {}
        // The component's own value of that name an animation may drive (an
        // orbit motion's "Angle"), or null.
        virtual IVariable* FindAnimatedVariable(const std::string& /*strName*/) { return nullptr; }

        int GetType() const { return m_iType; }
        bool IsEnabled() const { return m_bEnabled; }
        int GetIndex() const { return m_iIndex; }
        CObject3D* GetOwner() const { return m_pOwner; }
        void SetOwner(CObject3D* pOwner) { m_pOwner = pOwner; }

    protected:
        bool m_bEnabled = true;
        int m_iIndex = -1;
        int m_iType;
        CObject3D* m_pOwner = nullptr;
    };
}
