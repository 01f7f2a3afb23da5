/*
 * Keeps a light's settings as plain values behind getters and virtual setters, so that a derived
 * light can override a setter to act on a change. The setters store what they are given, with no
 * clamping or normalising, and do not touch one another's values. Code that needs to know the kind
 * of light asks IsDirectional or IsPoint, which compare the stored type.
 */
#pragma once

#include "Assets/kv_Asset.h"
#include "Core/kv_Color.h"
#include "Core/kv_Vector3.h"

namespace Korvane
{
    // The light stores its type as a plain int, so another number is accepted, and then neither
    // IsDirectional nor IsPoint holds.
    enum ELightType : int
    {
        LIGHT_TYPE_DIRECTIONAL = 1,
        LIGHT_TYPE_POINT = 2,
    };

    // The plain description of a light: its type, range, three colours and
    // direction. Light components point to one; the per-scene block reads the
    // direction of directional lights.
    class CLightAsset : public CAsset
    {
    public:
        static constexpr float DEFAULT_RANGE = 10.0f;

        // Direction (0, 0, 1), range 10, and each colour white with alpha 0 (set
        // through the RGB setters, which leave alpha at 0).
        explicit CLightAsset(int iLightType);
        ~CLightAsset() override = default;

        virtual void SetRange(float fRange) { m_fRange = fRange; }
        virtual void SetAmbient(const CColor& color) { m_Ambient = color; }
        virtual void SetAmbientRGBA(float r, float g, float b, float a) { m_Ambient.Set(r, g, b, a); }
        // Resets alpha as well: after SetAmbientRGB(1, 0.5, 0) the colour is (1, 0.5, 0, 0), even
        // if alpha was 1 before. The diffuse and specular versions do the same.
        virtual void SetAmbientRGB(float r, float g, float b) { m_Ambient.Set(r, g, b, 0.0f); }
        virtual void SetDiffuse(const CColor& color) { m_Diffuse = color; }
        virtual void SetDiffuseRGBA(float r, float g, float b, float a) { m_Diffuse.Set(r, g, b, a); }
        virtual void SetDiffuseRGB(float r, float g, float b) { m_Diffuse.Set(r, g, b, 0.0f); }
        virtual void SetSpecular(const CColor& color) { m_Specular = color; }
        virtual void SetSpecularRGBA(float r, float g, float b, float a) { m_Specular.Set(r, g, b, a); }
        virtual void SetSpecularRGB(float r, float g, float b) { m_Specular.Set(r, g, b, 0.0f); }
        // The length is kept: (0, 0, 2) stays 2 long.
        virtual void SetDirectionXYZ(float x, float y, float z) { m_Direction = {x, y, z}; }
        virtual void SetDirection(const CVector3<float>& direction) { m_Direction = direction; }
        virtual void SetLightType(int iLightType) { m_iLightType = iLightType; }

        int GetLightType() const { return m_iLightType; }
        float GetRange() const { return m_fRange; }
        CColor GetAmbient() const { return m_Ambient; }
        CColor GetDiffuse() const { return m_Diffuse; }
        CColor GetSpecular() const { return m_Specular; }
        // Returns a reference into the light, unlike the colour getters, which return copies; it
        // shows later changes and ends with the light.
        const CVector3<float>& GetDirection() const { return m_Direction; }
        bool IsDirectional() const { return m_iLightType == LIGHT_TYPE_DIRECTIONAL; }
        bool IsPoint() const { return m_iLightType == LIGHT_TYPE_POINT; }

    protected:
        int m_iLightType;
        float m_fRange = DEFAULT_RANGE;
        CColor m_Ambient;
        CColor m_Diffuse;
        CColor m_Specular;
        CVector3<float> m_Direction{0.0f, 0.0f, 1.0f};
    };
}
