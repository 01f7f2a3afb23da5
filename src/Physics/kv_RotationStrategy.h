#pragma once

#include "Core/kv_Quaternion.h"

namespace Korvane
{
    enum ERotationStrategyType : int
    {
        ROTATION_STRATEGY_IDENTITY = 1,
        ROTATION_STRATEGY_CONSTANT = 2,
        ROTATION_STRATEGY_RANDOM = 3,
        ROTATION_STRATEGY_ALIGN_TO_VELOCITY = 4,
    };

    // The orientation (x, y, z, w) a newly emitted particle gets.
    class CRotationStrategy
    {
    public:
        explicit CRotationStrategy(int iType) : m_iType(iType) {}
        virtual ~CRotationStrategy() = default;
        virtual CQuaternion<float> Generate() = 0;

        int GetType() const { return m_iType; }

    protected:
        int m_iType;
    };

    class CIdentityRotationStrategy : public CRotationStrategy
    {
    public:
        CIdentityRotationStrategy() : CRotationStrategy(ROTATION_STRATEGY_IDENTITY) {}
        CQuaternion<float> Generate() override { return {}; }
    };

    // No script key sets the rotation: it stays the identity.
    class CConstantRotationStrategy : public CRotationStrategy
    {
    public:
        CConstantRotationStrategy() : CRotationStrategy(ROTATION_STRATEGY_CONSTANT) {}
        CQuaternion<float> Generate() override { return m_Rotation; }

    private:
        CQuaternion<float> m_Rotation;
    };

    // Three unit floats become angles about x, y and z; the result turns about z, then x, then y.
    class CRandomRotationStrategy : public CRotationStrategy
    {
    public:
        CRandomRotationStrategy() : CRotationStrategy(ROTATION_STRATEGY_RANDOM) {}
        CQuaternion<float> Generate() override;
    };

    // Emitted particles have no velocity yet, so this is the identity too.
    class CAlignToVelocityRotationStrategy : public CRotationStrategy
    {
    public:
        CAlignToVelocityRotationStrategy() : CRotationStrategy(ROTATION_STRATEGY_ALIGN_TO_VELOCITY) {}
        CQuaternion<float> Generate() override { return {}; }
    };
}
