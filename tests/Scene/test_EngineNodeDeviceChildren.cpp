/*
 * Checks that each engine node keeps its own registry of device children, and that destroying one
 * node deletes just the states registered with it. A state subclass appends its name to a shared
 * log as it dies, so the log shows which were deleted and when.
 */
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_RenderState.h"
#include "Scene/kv_EngineNode.h"
#include "Scene/kv_Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

class CLoggedRasterizerState : public CRasterizerState
{
public:
    CLoggedRasterizerState(const std::string& name, std::vector<std::string>& log) : CRasterizerState(SRasterizerDesc{}, 0), m_Log(log)
    {
        SetName(name);
    }
    ~CLoggedRasterizerState() override { m_Log.push_back(GetName()); }

private:
    std::vector<std::string>& m_Log;
};

TEST(EngineNodeDeviceChildren, EachNodeHasItsOwnRegistryReleasedWithIt)
{
    // Declared before opus so that it outlives it: a state deleted when opus goes out of scope
    // still writes here.
    std::vector<std::string> deleted;
    auto pScene = std::make_unique<CScene>();
    CEngineNode opus(CEngineNode::NODE_KIND_OPUS);
    CRasterizerState* pState = pScene->GetDeviceChildren().AddRasterizerState(new CLoggedRasterizerState("SceneOnly", deleted));
    opus.GetDeviceChildren().AddRasterizerState(new CLoggedRasterizerState("OpusOnly", deleted));

    EXPECT_EQ(pScene->GetDeviceChildren().FindRasterizerState("sceneonly"), pState);
    EXPECT_EQ(opus.GetDeviceChildren().FindRasterizerState("SceneOnly"), nullptr);

    pScene.reset();
    EXPECT_EQ(deleted, (std::vector<std::string>{"SceneOnly"}));
}

} // namespace
