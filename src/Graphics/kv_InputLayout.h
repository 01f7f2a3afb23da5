#pragma once

namespace Korvane
{
    // The vertex-shader input description a vertex shader binds with itself;
    // the back end holds the native layout.
    class CInputLayout
    {
    public:
        CInputLayout() = default;
        virtual ~CInputLayout() = default;

        CInputLayout(const CInputLayout&) = delete;
        CInputLayout& operator=(const CInputLayout&) = delete;
    };
}
