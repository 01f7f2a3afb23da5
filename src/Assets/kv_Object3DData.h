#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/kv_ArrayPtr.h"
#include "Core/kv_Vector3.h"

namespace Korvane
{
    class CAsset;

    // Description of one component of an object.
    struct SComponentData
    {
        std::string m_strName;
        int32_t m_iIndex = -1;
    };

    struct SParticleStateComponentData : SComponentData
    {
        std::vector<std::string> m_Texts;
    };

    struct SLightComponent : SComponentData
    {
    };

    // The description an object is made from. The object reader makes a fresh
    // one per object; a global default one serves the default actors.
    struct SObject3DData
    {
        struct SReference
        {
            int32_t m_iId = -1;
            CAsset* m_pAsset = nullptr;
        };

        struct STransformData
        {
            CVector3<float> m_vPosition{0.0f, 0.0f, 0.0f};
            CVector3<float> m_vRotation{0.0f, 0.0f, 0.0f};
            CVector3<float> m_vScale{1.0f, 1.0f, 1.0f};
        };

        static constexpr int REFERENCE_COUNT = 4;
        static constexpr int TRANSFORM_COUNT = 3;

        SObject3DData() = default;
        // Deletes the component descriptions it owns.
        ~SObject3DData();

        SObject3DData(const SObject3DData&) = delete;
        SObject3DData& operator=(const SObject3DData&) = delete;

        SParticleStateComponentData* GetParticleStateComponentData() const { return m_pParticleStateData; }
        // Takes ownership; a record set before is deleted.
        void SetParticleStateComponentData(SParticleStateComponentData* pData);

        std::string m_strName;
        int32_t m_iId = -1;
        SReference m_References[REFERENCE_COUNT];
        CArrayPtr<SLightComponent> m_LightComponents;
        CVector3<float> m_vDefaultScale{1.0f, 1.0f, 1.0f};
        CVector3<float> m_vDefaultRotation{0.0f, 0.0f, 0.0f};
        STransformData m_Transforms[TRANSFORM_COUNT];
        // Created empty and never parsed.
        nlohmann::json m_JsonValue0;
        nlohmann::json m_JsonValue1;
        SParticleStateComponentData* m_pParticleStateData = nullptr;
        int32_t m_iTrailingId0 = -1;
        int32_t m_iTrailingId1 = -1;
    };

    // The description the default actors are made from; built before main runs.
    const SObject3DData& GetDefaultObject3DData();
}
