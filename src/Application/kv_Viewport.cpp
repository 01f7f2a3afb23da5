/*
 * Keeps the derived values in step with the size: the constructor and both size setters end in
 * UpdateDerived. For 800 by 600 it gives 2 / width = 0.0025 and an aspect of about 1.333.
 */
#include "Application/kv_Viewport.h"

namespace Korvane {

CViewport::CViewport(float width, float height) : m_fWidth(width), m_fHeight(height)
{
    UpdateDerived();
}

float CViewport::SetWidth(float width)
{
    m_fWidth = width;
    UpdateDerived();
    return m_fTwoOverWidth;
}

float CViewport::SetHeight(float height)
{
    m_fHeight = height;
    UpdateDerived();
    return m_fAspect;
}

void CViewport::UpdateDerived()
{
    m_fTwoOverWidth = m_fWidth != 0.0f ? 2.0f / m_fWidth : 0.0f;
    m_fTwoOverHeight = m_fHeight != 0.0f ? 2.0f / m_fHeight : 0.0f;
    m_fAspect = m_fHeight != 0.0f ? m_fWidth / m_fHeight : 0.0f;
}

} // namespace Korvane
