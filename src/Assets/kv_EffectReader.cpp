/*
 * Turns script entities into effects, techniques, passes and pipeline states, and resolves the
 * names in them to graphics objects. A read context carries the device, the registry, the assets
 * manager and the file source through the calls. Set readers find an effect, build one script path
 * per listed name and pass it to a loader, which opens the script and runs the matching entity
 * reader. Names are looked up at the moment of reading, so shaders must be loaded before pipeline
 * states, those before passes, and all three before the techniques that name them. Problems are
 * reported through the last message, and reading mostly goes on with a null in place of the
 * object.
 */
#include "Assets/kv_EffectReader.h"

#include "Application/kv_Engine.h"
#include "Assets/kv_AssetReaders.h"
#include "Assets/kv_AssetsManager.h"
#include "Assets/kv_AssetsManifest.h"
#include "Assets/kv_ScriptDocument.h"
#include "Assets/kv_ShaderReader.h"
#include "Assets/kv_TechniqueStateReader.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Property.h"
#include "Content/kv_Script.h"
#include "Core/kv_Message.h"
#include "Core/kv_Path.h"
#include "Core/kv_String.h"
#include "Graphics/kv_Effect.h"
#include "Graphics/kv_GraphicsBackend.h"
#include "Graphics/kv_GraphicsDevice.h"
#include "Graphics/kv_GraphicsResources.h"
#include "Graphics/kv_PipelineState.h"
#include "Graphics/kv_Shader.h"
#include "Graphics/kv_Technique.h"
#include "Graphics/kv_TechniqueState.h"
#include "Scene/kv_Scene.h"
#include "Sequencer/kv_Opus.h"
#include "Sequencer/kv_SequenceReader.h"

namespace Korvane
{
    namespace
    {
        constexpr const char* SCRIPT_EXTENSION = ".script";
        constexpr const char* SCENE_INPUT = "SCENE";

        // One row of a keyword table: a word as scripts spell it and the code stored for it. Rows
        // are searched from the top, so the first match wins.
        struct SKeywordCode
        {
            const char* m_szWord;
            int32_t m_iCode;
        };

        // A blend word outside this table is not reported; the pass reader falls back to opaque.
        constexpr SKeywordCode BLEND_MODES[] = {
            {"Opaque", PASS_BLEND_OPAQUE},
            {"Alpha", PASS_BLEND_ALPHA},
            {"Additive", PASS_BLEND_ADDITIVE},
            {"Accumulate", PASS_BLEND_ACCUMULATE},
        };

        // The read and write tables differ on purpose of use: FINAL can be read but not written,
        // and BACKBUFFER can be written but not read. COLOR and HISTORY work both ways.
        constexpr SKeywordCode READ_TARGETS[] = {
            {"COLOR", RENDER_GRAPH_COLOR},
            {"HISTORY", RENDER_GRAPH_HISTORY},
            {"FINAL", RENDER_GRAPH_FINAL},
        };

        constexpr SKeywordCode WRITE_TARGETS[] = {
            {"COLOR", RENDER_GRAPH_COLOR},
            {"HISTORY", RENDER_GRAPH_HISTORY},
            {"BACKBUFFER", RENDER_GRAPH_BACKBUFFER},
        };

        // The table size is deduced from the array, so a new row needs no other change. On a miss
        // iCode keeps its old value, so callers must test the result or set a default first.
        template <size_t N>
        bool FindKeyword(const SKeywordCode (&table)[N], const std::string& word, int32_t& iCode)
        {
            for (const SKeywordCode& row : table)
            {
                if (EqualsNoCase(word, row.m_szWord))
                {
                    iCode = row.m_iCode;
                    return true;
                }
            }
            return false;
        }

        // The value of the first property of the key, or empty when absent.
        std::string GetValue(const CEntity& entity, const char* szKey)
        {
            // Absent and empty properties look the same to the caller; where the difference
            // matters, HasProperty has to be asked first.
            return entity.HasProperty(szKey) ? entity.GetPropertyValueAsString(szKey) : std::string();
        }

        // A registry find that reports a name it does not know.
        template <class T>
        T* FindReported(const SEffectReadContext& context, T* (CGraphicsDeviceChildren::*pfnFind)(const std::string&) const,
                        const char* szWhat, const std::string& name, const std::string& owner)
        {
            // A missing registry takes the same path as an unknown name: the result is null and
            // the message names the owner, the sort of object and the name. Callers store the null
            // and carry on.
            T* pFound = context.m_pRegistry != nullptr ? (context.m_pRegistry->*pfnFind)(name) : nullptr;
            if (pFound == nullptr)
                SetLastMessage("%s: unknown %s \"%s\"", owner.c_str(), szWhat, name.c_str());
            return pFound;
        }

        // Adds the code of each listed word through the given member function, which lets one
        // routine serve both READS and WRITES. Words the table lacks are skipped without a
        // message.
        template <size_t N>
        void AddCodes(CTechniquePass& pass, const CEntity& entity, const char* szKey, const SKeywordCode (&table)[N],
                      void (CTechniquePass::*pfnAdd)(int32_t))
        {
            // An absent key means COLOR, but a key that is present gets no such default. A WRITES
            // holding just FINAL therefore adds no code at all, and the pass reader then reports
            // that no target is named.
            if (!entity.HasProperty(szKey))
            {
                (pass.*pfnAdd)(RENDER_GRAPH_COLOR);
                return;
            }
            for (const std::string& word : entity.GetPropertyValueAsStringList(szKey))
            {
                int32_t iCode = 0;
                if (FindKeyword(table, word, iCode))
                    (pass.*pfnAdd)(iCode);
            }
        }

        // Builds one pass from its entity and returns it even when names in it are unknown. Input
        // passes are kept as names here, because a pass may refer to one that comes later in the
        // technique; LinkTechnique resolves them afterwards.
        CTechniquePass* ReadTechniquePass(const CEntity& entity, const std::string& techniqueName, const SEffectReadContext& context)
        {
            CTechniquePass* pPass = new CTechniquePass();
            pPass->SetName(entity.GetNameRef());
            const std::string owner = "technique " + techniqueName + ", pass " + entity.GetNameRef();
            // This must be a copy taken before the lookups: comparing it with the last message
            // further down tells whether one of them has already reported a problem.
            const std::string messageBefore = GetLastMessage();

            // A pipeline state takes precedence over the separate states and shaders. If the
            // entity has both, the separate keys are not read, even when the pipeline state's name
            // is unknown.
            if (entity.HasProperty("pipeline_state"))
            {
                pPass->SetPipelineState(FindReported(context, &CGraphicsDeviceChildren::FindPipelineState, "pipeline state",
                                                     GetValue(entity, "pipeline_state"), owner));
            }
            else
            {
                // These parts are optional one by one. An absent key leaves the pointer as the new
                // pass had it and reports nothing, while an unknown name stores null and leaves a
                // message.
                if (entity.HasProperty("blend_state"))
                    pPass->m_pBlendState = FindReported(context, &CGraphicsDeviceChildren::FindBlendState, "blend state", GetValue(entity, "blend_state"), owner);
                if (entity.HasProperty("depth_stencil_state"))
                    pPass->m_pDepthStencilState = FindReported(context, &CGraphicsDeviceChildren::FindDepthStencilState, "depth-stencil state",
                                                               GetValue(entity, "depth_stencil_state"), owner);
                if (entity.HasProperty("rasterizer_state"))
                    pPass->m_pRasterizerState = FindReported(context, &CGraphicsDeviceChildren::FindRasterizerState, "rasterizer state",
                                                             GetValue(entity, "rasterizer_state"), owner);
                if (entity.HasProperty("vertex_shader"))
                    pPass->m_pVertexShader = FindReported(context, &CGraphicsDeviceChildren::FindVertexShader, "vertex shader",
                                                          GetValue(entity, "vertex_shader"), owner);
                if (entity.HasProperty("geometry_shader"))
                    pPass->m_pGeometryShader = FindReported(context, &CGraphicsDeviceChildren::FindGeometryShader, "geometry shader",
                                                            GetValue(entity, "geometry_shader"), owner);
                if (entity.HasProperty("pixel_shader"))
                    pPass->m_pPixelShader = FindReported(context, &CGraphicsDeviceChildren::FindPixelShader, "pixel shader",
                                                         GetValue(entity, "pixel_shader"), owner);
            }
            // Handled outside the choice above, so a pass can name a shared pass together with
            // either form of state.
            if (entity.HasProperty("PASS"))
                pPass->SetPass(FindReported(context, &CGraphicsDeviceChildren::FindPass, "pass", GetValue(entity, "PASS"), owner));

            // The input key may be repeated, and a lookup by key would give just its first value,
            // so the properties are walked by index. SCENE is left out because it names no pass of
            // the technique.
            for (int i = 0; i < entity.GetPropertyCount(); ++i)
            {
                const CProperty* pProperty = entity.GetProperty(i);
                if (pProperty != nullptr && EqualsNoCase(pProperty->GetName(), "input") && !EqualsNoCase(pProperty->GetValue(), SCENE_INPUT))
                    pPass->AddInputName(pProperty->GetValue());
            }

            // An absent BLEND and an unknown word both end as opaque. For example, "additive"
            // matches Additive, since case is ignored, while "Multiply" matches no row.
            int32_t iBlend = PASS_BLEND_OPAQUE;
            if (!entity.HasProperty("BLEND") || !FindKeyword(BLEND_MODES, GetValue(entity, "BLEND"), iBlend))
                iBlend = PASS_BLEND_OPAQUE;
            pPass->SetBlendMode(iBlend);

            // Outputs have to be added before the checks below, which look at the finished list of
            // output codes.
            AddCodes(*pPass, entity, "READS", READ_TARGETS, &CTechniquePass::AddInput);
            AddCodes(*pPass, entity, "WRITES", WRITE_TARGETS, &CTechniquePass::AddOutput);

            // Drawing skips such a pass; say so while the script is at hand,
            // unless an unknown name above already said why.
            if (!pPass->IsDrawable() && GetLastMessage() == std::string(messageBefore))
                SetLastMessage("%s: no vertex shader, the pass is not drawn", owner.c_str());
            // The render graph needs a target to draw into.
            if (pPass->GetOutputCodes().empty())
                SetLastMessage("%s: WRITES names no target", owner.c_str());
            return pPass;
        }

        // Connects passes to their inputs once the technique holds all of them, so the order of
        // the passes in the script does not matter. It appends to the input nodes, so running it
        // twice on one technique would add the links again.
        void LinkTechnique(CTechnique& technique, const SEffectReadContext& context)
        {
            for (CTechniquePass* pPass : technique.GetPasses())
            {
                // A technique may hold null passes, so the list is tested entry by entry.
                if (pPass == nullptr)
                    continue;
                const CArray<std::string>& names = pPass->GetInputNames();
                for (uint32_t i = 0; i < names.GetCount(); ++i)
                {
                    const std::string name = names.Get(i);
                    if (EqualsNoCase(name, SCENE_INPUT))
                        continue;
                    CTechniquePass* pInput = technique.FindPass(name);
                    if (pInput == nullptr)
                        SetLastMessage("technique %s, pass %s: unknown input pass \"%s\"", technique.GetName().c_str(),
                                       pPass->GetName().c_str(), name.c_str());
                    // An unknown input still adds its null, which keeps nodes and samplers in step
                    // with the names. With inputs A and B and no pass A, null and then B are
                    // added, and with a device two sampler states go with them.
                    pPass->GetInputNodes().Add(pInput);
                    if (context.m_pDevice != nullptr)
                        pPass->AddSamplerState(context.m_pDevice->CreateSamplerStatePreset(0));
                }
            }
        }

        // The effect a set names, or null (reported).
        CEffect* FindSetEffect(const CEntity& set, const SEffectReadContext& context)
        {
            // A set without an EFFECT key goes through the same lookup and ends as an unknown
            // effect. The cast also gives null for an asset that is filed under the name but is
            // not a CEffect.
            const std::string name = GetValue(set, "EFFECT");
            CEffect* pEffect = nullptr;
            if (context.m_pAssetsManager != nullptr)
                pEffect = dynamic_cast<CEffect*>(context.m_pAssetsManager->FindEffect(name));
            if (pEffect == nullptr)
                SetLastMessage("%s %s: unknown effect \"%s\", the set is skipped", set.GetCategoryRef().c_str(), set.GetNameRef().c_str(), name.c_str());
            return pEffect;
        }

        // Runs the reader on the path of every name property of the set.
        template <class TRead>
        uint32_t ForEachSetFile(const CEntity& set, const char* szNameKey, const char* szSubFolder, const SEffectReadContext& context,
                                TRead read)
        {
            // Without an effect there is no folder to build paths from, so the whole set is
            // dropped and the count is 0.
            CEffect* pEffect = FindSetEffect(set, context);
            if (pEffect == nullptr)
                return 0;
            const std::string folder = GetEffectFolder(*pEffect, context);
            // The folder and the names are checked just for the loose source, where they become
            // part of a path on disk. With a package reader they form a lookup key and skip the
            // check.
            if (context.m_pPakReader == nullptr && !IsEffectScriptNameUsable(pEffect->GetFolder()))
            {
                SetLastMessage("effect %s: folder \"%s\" refused", pEffect->GetName().c_str(), pEffect->GetFolder().c_str());
                return 0;
            }
            uint32_t uiMade = 0;
            // The name key can occur many times in one set, once per file. A refused name or a
            // failed read does not stop the files after it; it is merely not counted.
            for (int i = 0; i < set.GetPropertyCount(); ++i)
            {
                const CProperty* pProperty = set.GetProperty(i);
                if (pProperty == nullptr || !EqualsNoCase(pProperty->GetName(), szNameKey))
                    continue;
                const std::string& name = pProperty->GetValueRef();
                if (context.m_pPakReader == nullptr && !IsEffectScriptNameUsable(name))
                {
                    SetLastMessage("%s %s: name \"%s\" refused", set.GetCategoryRef().c_str(), set.GetNameRef().c_str(), name.c_str());
                    continue;
                }
                // The subfolder must bring its trailing backslash. For a packaged effect with
                // folder "Glow", the shader name "Blur" gives
                // "Assets\Effects\Glow\Shaders\Blur.script".
                if (read(*pEffect, folder, folder + szSubFolder + name + SCRIPT_EXTENSION))
                    ++uiMade;
            }
            return uiMade;
        }

        // Asset-reader slots over the engine's device and registry.
        SEffectReadContext MakeSlotContext(const SAssetReadContext& slot)
        {
            return MakeEngineEffectReadContext(slot.m_pAssetsManager, slot.m_pPakReader);
        }

        // The read still has an effect, since it reports unknown names and passes without a vertex
        // shader. Null tells the caller that there is nothing to file.
        CNamed* ReadTechniqueSlot(const SAssetReadContext& slot)
        {
            if (slot.m_pScript == nullptr || slot.m_pEntity == nullptr)
                return nullptr;
            // A technique of an asset script's top level belongs to no effect:
            // nothing can reach it, so it is not kept.
            delete ReadTechnique(*slot.m_pScript, *slot.m_pEntity, MakeSlotContext(slot));
            return nullptr;
        }

        // The script is required besides the entity, because technique files are found relative to
        // the script's folder. The new effect is not filed here but handed to the caller.
        CNamed* ReadEffectSlot(const SAssetReadContext& slot)
        {
            if (slot.m_pScript == nullptr || slot.m_pEntity == nullptr)
                return nullptr;
            return ReadEffect(*slot.m_pScript, *slot.m_pEntity, MakeSlotContext(slot));
        }

        CNamed* ReadPipelineStateSlot(const SAssetReadContext& slot)
        {
            if (slot.m_pEntity == nullptr)
                return nullptr;
            // Filed in the registry by the reader.
            return ReadPipelineState(*slot.m_pEntity, MakeSlotContext(slot));
        }

        // The set reader is a template argument, so each set kind gets a plain function of its own
        // with the signature of a reader slot. The count is dropped and null returned, because the
        // set readers file what they make themselves.
        template <uint32_t (*pfnRead)(const CEntity&, const SEffectReadContext&)>
        CNamed* ReadSetSlot(const SAssetReadContext& slot)
        {
            if (slot.m_pEntity != nullptr)
                pfnRead(*slot.m_pEntity, MakeSlotContext(slot));
            return nullptr;
        }

        // Needed because a function returning CEffect* does not convert to a pointer to a function
        // returning CAsset*, even though the class derives from it.
        CAsset* MakeEffectAsset(const std::string& strName, const std::string& strFolder, bool bPassStates)
        {
            return MakeEffect(strName, strFolder, bPassStates);
        }
    }

    // The registry is asked for only while an engine exists; otherwise it stays null and the
    // readers report names as unknown or give up early. The loose folder is filled in only without
    // a package reader, as package keys do not use it.
    SEffectReadContext MakeEngineEffectReadContext(CAssetsManager* pAssetsManager, CPakReader* pPakReader)
    {
        SEffectReadContext context;
        context.m_pDevice = GetGraphicsDevice();
        context.m_pRegistry = EngineExists() ? &GetGraphicsDeviceChildren() : nullptr;
        context.m_pAssetsManager = pAssetsManager;
        context.m_pPakReader = pPakReader;
        context.m_strLooseAssetsFolder = pPakReader == nullptr ? GetLooseAssetsFolder() : std::string();
        return context;
    }

    // The one test for effect folders and script names before a file on disk is opened, so loose
    // sets and an effect's technique files follow the same rule.
    bool IsEffectScriptNameUsable(const std::string& strName)
    {
        return IsSafeRelativeName(strName);
    }

    // Works in two steps: it reads the pass children in script order, then links their inputs by
    // name. Children of other categories are ignored. The caller owns the technique, which may
    // have no passes.
    CTechnique* ReadTechnique(const CScript& /*script*/, const CEntity& entity, const SEffectReadContext& context)
    {
        CTechnique* pTechnique = new CTechnique();
        pTechnique->SetName(entity.GetNameRef());
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild != nullptr && EqualsNoCase(pChild->GetCategoryRef(), "pass"))
                pTechnique->AddPass(ReadTechniquePass(*pChild, entity.GetNameRef(), context));
        }
        LinkTechnique(*pTechnique, context);
        return pTechnique;
    }

    // Reads the first TECHNIQUE entity of the file; further ones are ignored. Whether loading
    // worked is judged by finding that entity, not by the opening call. The result belongs to the
    // caller.
    CTechnique* LoadTechniqueFile(const std::string& strPath, const SEffectReadContext& context)
    {
        CScript script;
        OpenScript(context.m_pPakReader, strPath, script, strPath);
        const CEntity* pEntity = script.GetEntity("TECHNIQUE", 0);
        if (pEntity == nullptr)
        {
            SetLastMessage("Technique file %s: no TECHNIQUE entity", strPath.c_str());
            return nullptr;
        }
        return ReadTechnique(script, *pEntity, context);
    }

    // Creates a pass that techniques can share by name and files it in the registry. The registry
    // is tested before the allocation, so an early return leaves nothing behind. A missing or
    // unknown pipeline state is reported, yet the pass is still filed.
    CPass* ReadPass(const CEntity& entity, const SEffectReadContext& context)
    {
        if (context.m_pRegistry == nullptr)
            return nullptr;
        CPass* pPass = new CPass();
        pPass->SetName(entity.GetNameRef());
        const std::string owner = "pass " + entity.GetNameRef();
        if (entity.HasProperty("PIPELINE_STATE"))
            pPass->SetPipelineState(FindReported(context, &CGraphicsDeviceChildren::FindPipelineState, "pipeline state",
                                                 GetValue(entity, "PIPELINE_STATE"), owner));
        else
            SetLastMessage("%s: no PIPELINE_STATE", owner.c_str());
        // Anything but PINGPONG, including an absent key, means no buffering, and no message is
        // given.
        pPass->SetBuffering(EqualsNoCase(GetValue(entity, "BUFFERING"), "PINGPONG") ? PASS_BUFFERING_PINGPONG : PASS_BUFFERING_NONE);
        // The registry's return value is passed on rather than the local pointer, so callers work
        // with what the registry gives back.
        return context.m_pRegistry->AddPass(pPass);
    }

    // Null means either that the file has no PASS entity or that the context has no registry; just
    // the first case leaves a message here.
    CPass* LoadPassFile(const std::string& strPath, const SEffectReadContext& context)
    {
        CScript script;
        OpenScript(context.m_pPakReader, strPath, script, strPath);
        const CEntity* pEntity = script.GetEntity("PASS", 0);
        if (pEntity == nullptr)
        {
            SetLastMessage("Pass file %s: no PASS entity", strPath.c_str());
            return nullptr;
        }
        return ReadPass(*pEntity, context);
    }

    // Resolves the names of the states and shaders and files the result in the registry. A name
    // that is not found leaves its pointer null without stopping the read, so a non-null result
    // does not mean a complete pipeline state.
    CPipelineState* ReadPipelineState(const CEntity& entity, const SEffectReadContext& context)
    {
        if (context.m_pRegistry == nullptr)
            return nullptr;
        CPipelineState* pState = new CPipelineState();
        pState->SetName(entity.GetNameRef());
        const std::string owner = "pipeline state " + entity.GetNameRef();
        // A required key that is absent is reported like an unknown name.
        pState->m_pBlendState = FindReported(context, &CGraphicsDeviceChildren::FindBlendState, "blend state", GetValue(entity, "BLEND_STATE"), owner);
        pState->m_pDepthStencilState = FindReported(context, &CGraphicsDeviceChildren::FindDepthStencilState, "depth-stencil state",
                                                    GetValue(entity, "DEPTH_STENCIL_STATE"), owner);
        pState->m_pRasterizerState = FindReported(context, &CGraphicsDeviceChildren::FindRasterizerState, "rasterizer state",
                                                  GetValue(entity, "RASTERIZER_STATE"), owner);
        pState->m_pVertexShader = FindReported(context, &CGraphicsDeviceChildren::FindVertexShader, "vertex shader", GetValue(entity, "VERTEX_SHADER"), owner);
        // The geometry shader is the one optional part: without the key no lookup is made, so no
        // message appears.
        if (entity.HasProperty("GEOMETRY_SHADER"))
            pState->m_pGeometryShader = FindReported(context, &CGraphicsDeviceChildren::FindGeometryShader, "geometry shader",
                                                     GetValue(entity, "GEOMETRY_SHADER"), owner);
        pState->m_pPixelShader = FindReported(context, &CGraphicsDeviceChildren::FindPixelShader, "pixel shader", GetValue(entity, "PIXEL_SHADER"), owner);
        return context.m_pRegistry->AddPipelineState(pState);
    }

    // The first PIPELINE_STATE entity counts. The shaders and states it names must already be in
    // the registry, since no later step resolves them.
    CPipelineState* LoadPipelineStateFile(const std::string& strPath, const SEffectReadContext& context)
    {
        CScript script;
        OpenScript(context.m_pPakReader, strPath, script, strPath);
        const CEntity* pEntity = script.GetEntity("PIPELINE_STATE", 0);
        if (pEntity == nullptr)
        {
            SetLastMessage("Pipeline-state file %s: no PIPELINE_STATE entity", strPath.c_str());
            return nullptr;
        }
        return ReadPipelineState(*pEntity, context);
    }

    // A technique child comes in two forms: without a TECHNIQUE property its passes are read from
    // the child itself, and with one the property names a separate file. The two can be mixed, and
    // techniques are added in script order.
    CEffect* ReadEffect(const CScript& script, const CEntity& entity, const SEffectReadContext& context)
    {
        CEffect* pEffect = new CEffect();
        pEffect->SetName(entity.GetNameRef());
        const std::string folder = GetScriptFolder(script);
        // Technique files always come from the file system, beside the script.
        SEffectReadContext fileContext = context;
        // Clearing the package reader in a copy affects just the technique files; techniques
        // written inside the effect script are still read with the caller's context.
        fileContext.m_pPakReader = nullptr;
        for (uint32_t i = 0; i < entity.GetChildEntityCount(); ++i)
        {
            const CEntity* pChild = entity.GetChildEntityAt(i);
            if (pChild == nullptr || !EqualsNoCase(pChild->GetCategoryRef(), "technique"))
                continue;
            if (!pChild->HasProperty("TECHNIQUE"))
            {
                pEffect->AddTechnique(ReadTechnique(script, *pChild, context));
                continue;
            }
            const std::string name = GetValue(*pChild, "TECHNIQUE");
            // Both names become parts of the path, so both are tested. A refused one skips this
            // technique and the loop goes on.
            if (!IsEffectScriptNameUsable(name) || !IsEffectScriptNameUsable(entity.GetNameRef()))
            {
                SetLastMessage("effect %s: technique file \"%s\" refused", entity.GetNameRef().c_str(), name.c_str());
                continue;
            }
            // For an effect "Glow" and a technique "Blur" this opens "Techniques\Glow\Blur.script"
            // below the script's folder.
            pEffect->AddTechnique(LoadTechniqueFile(folder + "Techniques\\" + entity.GetNameRef() + "\\" + name + SCRIPT_EXTENSION, fileContext));
        }
        return pEffect;
    }

    // Both forms end in a backslash, so callers can append a subfolder directly. The loose assets
    // folder has to bring its own trailing backslash, as none is put between it and "Effects".
    std::string GetEffectFolder(const CEffect& effect, const SEffectReadContext& context)
    {
        if (context.m_pPakReader != nullptr)
            return "Assets\\Effects\\" + effect.GetFolder() + "\\";
        return context.m_strLooseAssetsFolder + "Effects\\" + effect.GetFolder() + "\\";
    }

    // Counts script files, not shaders: a script with a nonzero load result adds one, whatever
    // that result is.
    uint32_t ReadShaderSet(const CEntity& set, const SEffectReadContext& context)
    {
        return ForEachSetFile(set, "SHADER", "Shaders\\", context, [&context](CEffect&, const std::string& folder, const std::string& path) {
            SShaderReadContext shaders;
            shaders.m_pDevice = context.m_pDevice;
            shaders.m_pRegistry = context.m_pRegistry;
            shaders.m_pPakReader = context.m_pPakReader;
            // The shader loader gets this folder besides the path of the script, so it is built
            // from the same effect folder that the path came from.
            shaders.m_strShaderFolder = folder + "Shaders\\";
            return LoadShaderScript(path, shaders) != 0;
        });
    }

    // Run this after the effect's shader set, because the shader names in these files are looked
    // up as they are read.
    uint32_t ReadPipelineStateSet(const CEntity& set, const SEffectReadContext& context)
    {
        return ForEachSetFile(set, "PIPELINE_STATE", "PipelineStates\\", context,
                              [&context](CEffect&, const std::string&, const std::string& path) { return LoadPipelineStateFile(path, context) != nullptr; });
    }

    // Run this after the pipeline states are filed; a pass read earlier keeps a null pipeline
    // state.
    uint32_t ReadPassSet(const CEntity& set, const SEffectReadContext& context)
    {
        return ForEachSetFile(set, "PASS", "Passes\\", context,
                              [&context](CEffect&, const std::string&, const std::string& path) { return LoadPassFile(path, context) != nullptr; });
    }

    uint32_t ReadTechniqueSet(const CEntity& set, const SEffectReadContext& context)
    {
        return ForEachSetFile(set, "TECHNIQUE", "Techniques\\", context, [&context](CEffect& effect, const std::string&, const std::string& path) {
            CTechnique* pTechnique = LoadTechniqueFile(path, context);
            // The result is handed over before it is tested, so AddTechnique also receives the
            // null of a file that failed. Such a file is not counted.
            effect.AddTechnique(pTechnique);
            return pTechnique != nullptr;
        });
    }

    uint32_t ReadTechniqueStateSet(const CEntity& set, const SEffectReadContext& context)
    {
        return ForEachSetFile(set, "TECHNIQUE_STATE", "TechniqueStates\\", context, [&context](CEffect&, const std::string&, const std::string& path) {
            CTechniqueState* pState = LoadTechniqueStateFile(path, context.m_pAssetsManager, context);
            if (pState == nullptr)
                return false;
            // The assets manager takes the state over. Without a manager nobody would own it, so
            // it is deleted here, and the file still counts as read.
            if (context.m_pAssetsManager != nullptr)
                context.m_pAssetsManager->AddTechniqueState(pState);
            else
                delete pState;
            return true;
        });
    }

    // Texture names are looked up in upper case, so "Noise" and "noise" find the same texture. The
    // conversion changes its argument in place, hence the local copy. Without a current scene the
    // result is null.
    CAsset* FindCurrentSceneTexture(const std::string& strName)
    {
        CScene* pScene = GetCurrentScene();
        if (pScene == nullptr)
            return nullptr;
        std::string name = strName;
        ToUpper(name);
        return pScene->FindTexture(name);
    }

    // Makes an effect without techniques. The folder given here is what GetEffectFolder later
    // builds paths from, so it must be set before a set that names the effect is read.
    CEffect* MakeEffect(const std::string& strName, const std::string& strFolder, bool bPassStates)
    {
        CEffect* pEffect = new CEffect();
        pEffect->SetName(strName);
        pEffect->SetFolder(strFolder);
        pEffect->SetPassStates(bPassStates);
        return pEffect;
    }

    // Has to run before scripts are read through these slots. No reader is registered for a single
    // PASS entity; passes of that kind come in through PASS_SET.
    void RegisterEffectReaders()
    {
        SetAssetReader("TECHNIQUE", &ReadTechniqueSlot);
        SetAssetReader("EFFECT", &ReadEffectSlot);
        SetAssetReader("PIPELINE_STATE", &ReadPipelineStateSlot);
        SetAssetReader("SHADER_SET", &ReadSetSlot<&ReadShaderSet>);
        SetAssetReader("PIPELINE_STATE_SET", &ReadSetSlot<&ReadPipelineStateSet>);
        SetAssetReader("PASS_SET", &ReadSetSlot<&ReadPassSet>);
        SetAssetReader("TECHNIQUE_SET", &ReadSetSlot<&ReadTechniqueSet>);
        SetAssetReader("TECHNIQUE_STATE_SET", &ReadSetSlot<&ReadTechniqueStateSet>);
        RegisterTechniqueStateReaders();
        SetEffectFactory(&MakeEffectAsset);
    }
}
