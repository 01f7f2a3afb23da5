/*
 * Creates the per-scene block along with the context and deletes it in the destructor.
 */
#include "Application/kv_EngineContext.h"

#include "Graphics/kv_PerScene.h"

namespace Korvane {

CEngineContext::CEngineContext() : m_pPerScene(CreatePerScene())
{
}

CEngineContext::~CEngineContext()
{
    delete m_pPerScene;
    m_pPerScene = nullptr;
}

} // namespace Korvane
