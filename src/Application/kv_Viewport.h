#pragma once

namespace Korvane {

// A viewport rectangle with its depth range and the values derived from its
// size (2 / width, 2 / height, aspect). A zero size gives derived values of 0
// rather than infinities.
class CViewport
{
public:
    CViewport(float width, float height);
    virtual ~CViewport() = default;

    virtual void SetTopLeftX(float x) { m_fTopLeftX = x; }
    virtual void SetTopLeftY(float y) { m_fTopLeftY = y; }
    // Returns 2 / width.
    virtual float SetWidth(float width);
    // Returns the aspect.
    virtual float SetHeight(float height);
    virtual void SetMinDepth(float depth) { m_fMinDepth = depth; }
    virtual void SetMaxDepth(float depth) { m_fMaxDepth = depth; }

    float GetTwoOverWidth() const { return m_fTwoOverWidth; }
    float GetTwoOverHeight() const { return m_fTwoOverHeight; }
    float GetAspect() const { return m_fAspect; }
    float GetTopLeftX() const { return m_fTopLeftX; }
    float GetTopLeftY() const { return m_fTopLeftY; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    float GetMinDepth() const { return m_fMinDepth; }
    float GetMaxDepth() const { return m_fMaxDepth; }

private:
    void UpdateDerived();

    float m_fTwoOverWidth = 0.0f;
    float m_fTwoOverHeight = 0.0f;
    float m_fAspect = 0.0f;
    float m_fTopLeftX = 0.0f;
    float m_fTopLeftY = 0.0f;
    float m_fWidth;
    float m_fHeight;
    float m_fMinDepth = 0.0f;
    float m_fMaxDepth = 1.0f;
};

} // namespace Korvane
