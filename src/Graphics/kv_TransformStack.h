#pragma once

#include "Core/kv_Float4x4.h"

#include <cstddef>
#include <vector>

namespace Korvane
{
    class CTransform;

    // The matrix stack of a scene's render traversal: each object multiplies
    // the top by its local transform and reads its world transform back.
    class CTransformStack
    {
    public:
        CTransformStack() = default;
        virtual ~CTransformStack() = default;

        CTransformStack(const CTransformStack&) = delete;
        CTransformStack& operator=(const CTransformStack&) = delete;

        // Ignored on an empty stack.
        virtual void Pop() = 0;
        virtual void Push() = 0;
        virtual void MultiplyTop(const CTransform& transform) = 0;
        virtual void DecomposeTop(CTransform& transform) = 0;
        virtual const SFloat4x4& GetTop() const = 0;
    };

    class CTransformStackDx : public CTransformStack
    {
    public:
        // Room for the depth of any hierarchy of this system, so that the
        // frame never allocates.
        static constexpr std::size_t RESERVED_DEPTH = 32;

        CTransformStackDx();
        ~CTransformStackDx() override;

        void Pop() override;
        // Saves a copy of the top; the top stays.
        void Push() override;
        // top := top x the transform's cached matrix (its Update has run this
        // frame).
        void MultiplyTop(const CTransform& transform) override;
        // The top's scale, translation and rotation into the transform. The
        // rotation angles come back in the order of DecomposedRotationAngles,
        // which is not the order the matrix builder takes: stored world
        // transforms have always been written so.
        void DecomposeTop(CTransform& transform) override;

        const SFloat4x4& GetTop() const override { return m_Top; }
        std::size_t GetDepth() const { return m_Saved.size(); }

    private:
        SFloat4x4 m_Top;
        std::vector<SFloat4x4> m_Saved;
    };
}
