#pragma once

#include "Assets/kv_LightAsset.h"

namespace Korvane
{
    // The light every light component points to, as the graphics asset factory
    // makes it. It keeps the light asset's fields and adds none the engine
    // reads; it makes no Direct3D object, so it serves every back end.
    class CLightDx11 : public CLightAsset
    {
    public:
        explicit CLightDx11(int iLightType);
        ~CLightDx11() override = default;

        void Dump(CDumpWriter& /*writer*/) const override {}

        virtual void SetAmbientFloat4(float r, float g, float b, float a) { SetAmbientRGBA(r, g, b, a); }
        virtual void SetDiffuseFloat4(float r, float g, float b, float a) { SetDiffuseRGBA(r, g, b, a); }
        virtual void SetSpecularFloat4(float r, float g, float b, float a) { SetSpecularRGBA(r, g, b, a); }
        // A light's position is its object's: these leave the asset alone.
        virtual void SetPositionXYZ(float /*x*/, float /*y*/, float /*z*/) {}
        virtual void SetPosition(const CVector3<float>& /*position*/) {}
    };
}
