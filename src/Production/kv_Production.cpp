/*
 * Keeps the one production and its runtime in two file-level pointers that are set and cleared
 * together. CreateOpus builds and starts the pair, the frame calls forward to the runtime, and
 * DestroyOpus takes both down. A frame call outside that span finds null and does nothing.
 * Registering the readers is a separate step that touches neither pointer.
 */
#include "Production/kv_Production.h"

#include "Animation/kv_AnimationReader.h"
#include "Assets/kv_EffectReader.h"
#include "Assets/kv_GeometryReader.h"
#include "Assets/kv_GeometryTree.h"
#include "Assets/kv_Material.h"
#include "Assets/kv_Mesh.h"
#include "Assets/kv_Sprite.h"
#include "Assets/kv_TextureReader.h"
#include "Assets/kv_TextureTree.h"
#include "Audio/kv_SoundReader.h"
#include "Production/kv_Quellory.h"
#include "Production/kv_QuelloryRuntime.h"
#include "Physics/kv_ParticleReaders.h"
#include "Scene/kv_Object3DReader.h"
#include "Sequencer/kv_SequenceContentScene.h"
#include "Sequencer/kv_SequenceReader.h"
#include "Sequencer/kv_SequenceTree.h"

namespace Korvane
{
    namespace
    {
        COpus* g_pProduction = nullptr;
        COpusRuntime* g_pRuntime = nullptr;
    }

    COpus* CreateOpus()
    {
        if (g_pProduction != nullptr)
            return g_pProduction;
        g_pProduction = new CQuellory();
        // The runtime is handed the production, so the production has to be built first.
        g_pRuntime = new CQuelloryRuntime(g_pProduction);
        // Both pointers are set before either Start runs, so code called from there can already
        // reach them through the getters.
        g_pProduction->Start();
        g_pRuntime->Start();
        return g_pProduction;
    }

    void DestroyOpus()
    {
        // The runtime stops before the production shuts down, the reverse of the starting order,
        // so the production is still up during Stop.
        if (g_pRuntime != nullptr)
            g_pRuntime->Stop();
        if (g_pProduction != nullptr)
            g_pProduction->Shutdown();
        // Deleting null does nothing and both pointers are cleared below, so a second call has no
        // effect and CreateOpus can build a new pair.
        delete g_pProduction;
        delete g_pRuntime;
        g_pProduction = nullptr;
        g_pRuntime = nullptr;
    }

    COpus* GetProduction()
    {
        return g_pProduction;
    }

    COpusRuntime* GetOpusRuntime()
    {
        return g_pRuntime;
    }

    void UpdateOpusRuntime()
    {
        if (g_pRuntime != nullptr)
            g_pRuntime->Update();
    }

    void RenderOpusRuntime()
    {
        if (g_pRuntime != nullptr)
            g_pRuntime->Render();
    }

    void RegisterProductionReaders()
    {
        RegisterSoundReader();
        RegisterTextureReaders();
        RegisterSpriteReaders();
        RegisterTextureTreeReader();
        RegisterSequenceReader();
        RegisterSequenceTreeReader();
        RegisterAnimationReaders();
        RegisterGeometryTreeReader();
        RegisterGeometryReader();
        RegisterEffectReaders();
        RegisterGraphicsMaterialReader();
        RegisterMeshReaders();
        RegisterParticleReaders();
        RegisterObject3DReader();
        RegisterSceneContent();
    }
}
