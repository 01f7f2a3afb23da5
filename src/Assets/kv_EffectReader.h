#pragma once

#include <cstdint>
#include <string>

namespace Korvane
{
    class CAsset;
    class CAssetsManager;
    class CEffect;
    class CEntity;
    class CGraphicsDevice;
    class CGraphicsDeviceChildren;
    class CPakReader;
    class CPass;
    class CPipelineState;
    class CScript;
    class CTechnique;

    // What the effect, technique, pass and pipeline-state readers resolve names
    // through and create with.
    struct SEffectReadContext
    {
        CGraphicsDevice* m_pDevice = nullptr;          // makes the pass-input samplers and shaders
        CGraphicsDeviceChildren* m_pRegistry = nullptr; // shaders, states, pipeline states, passes
        CAssetsManager* m_pAssetsManager = nullptr;    // the effects of a set
        CPakReader* m_pPakReader = nullptr;            // null: loose scripts
        std::string m_strLooseAssetsFolder;            // loose mode's assets folder, with its separator
    };

    // The engine's device and registry, the given manager and package reader.
    // Without an engine the registry is null and the readers make nothing.
    SEffectReadContext MakeEngineEffectReadContext(CAssetsManager* pAssetsManager, CPakReader* pPakReader);

    // A technique with its passes; never null. Names the registry does not know
    // leave the references null and are reported in the message log.
    CTechnique* ReadTechnique(const CScript& script, const CEntity& entity, const SEffectReadContext& context);
    // The first "TECHNIQUE" entity of the file; null (reported) when it has none.
    CTechnique* LoadTechniqueFile(const std::string& strPath, const SEffectReadContext& context);

    // Both file what they make in the registry and return it.
    CPass* ReadPass(const CEntity& entity, const SEffectReadContext& context);
    CPass* LoadPassFile(const std::string& strPath, const SEffectReadContext& context);
    CPipelineState* ReadPipelineState(const CEntity& entity, const SEffectReadContext& context);
    CPipelineState* LoadPipelineStateFile(const std::string& strPath, const SEffectReadContext& context);

    // An effect with the techniques of its "technique" children; technique files
    // of those children come from the file system, beside the script.
    CEffect* ReadEffect(const CScript& script, const CEntity& entity, const SEffectReadContext& context);

    // "Assets\Effects\<folder>\" with a package, the loose assets folder +
    // "Effects\<folder>\" without.
    std::string GetEffectFolder(const CEffect& effect, const SEffectReadContext& context);

    // The set entities of an ASSETS manifest: each finds its EFFECT in the
    // manager and reads the files its name properties give, in order. A set
    // whose effect is unknown reads nothing. Each returns how many files made
    // something.
    uint32_t ReadShaderSet(const CEntity& set, const SEffectReadContext& context);
    uint32_t ReadPipelineStateSet(const CEntity& set, const SEffectReadContext& context);
    uint32_t ReadPassSet(const CEntity& set, const SEffectReadContext& context);
    uint32_t ReadTechniqueSet(const CEntity& set, const SEffectReadContext& context);
    // Technique states go into the context's asset manager.
    uint32_t ReadTechniqueStateSet(const CEntity& set, const SEffectReadContext& context);

    // A name that becomes part of a loose path: no "..", no absolute path, no drive.
    bool IsEffectScriptNameUsable(const std::string& strName);

    // The texture asset of the name (upper-cased, found ignoring case) in the
    // current scene; null while no scene is current (the opus's own assets load
    // before any scene exists).
    CAsset* FindCurrentSceneTexture(const std::string& strName);

    // The effect factory of ASSETS manifests.
    CEffect* MakeEffect(const std::string& strName, const std::string& strFolder, bool bPassStates);

    // Plugs the effect, technique, pipeline-state and set readers and the effect
    // factory into the asset readers' table.
    void RegisterEffectReaders();
}
