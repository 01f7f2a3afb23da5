/*
 * Follows event methods from script text to their effect on an engine. ReadMethod turns a
 * "function" entity into a method object, resolving animation names through the node it is given;
 * FileMethod then hands the method to a scene, and LinkEvents connects it to the triggers that
 * refer to it by index. The method calls are run as a table of small functions that share one
 * engine and one fake sound, so a row that changes more than the loop resets has to put it back
 * itself. The last test covers the events graph, which refers to methods without owning them.
 */
#include "Scene/kv_EventMethods.h"
#include "Scene/kv_EventsGraph.h"
#include "Scene/kv_Method.h"

#include "Animation/kv_Animation.h"
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Content/kv_Entity.h"
#include "Content/kv_Script.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Spannable.h"
#include "Scene/kv_Trigger.h"

#include "Sequencer/kv_SequencerTestSupport.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;
using SequencerTest::CFakeSound;
using SequencerTest::CSequencerEngine;

namespace
{
    // An asset filed as an animation that is not one.
    class CTestAnimation : public CAsset, public CSpannable
    {
    public:
        // The asset kind says animation, but the class does not derive from CAnimation, so a
        // search by kind can find it while a dynamic_cast to CAnimation gives null. The spannable
        // base lets it carry triggers in the linking test.
        explicit CTestAnimation(const std::string& strName)
            : CAsset(ASSET_KIND_ANIMATION), CSpannable(SPANNABLE_TRACK_OR_ANIMATION)
        {
            SetName(strName);
        }
    };

    // The "function" entities of one material tree, as a script gives them.
    class CFunctionScript
    {
    public:
        explicit CFunctionScript(const std::string& strFunctions)
        {
            // Each entity text has to end with a newline, because the closing brace of the tree is
            // appended directly after it.
            m_Script.LoadFile(m_Folder.Write("Events.script", "material_tree M\n{\n" + strFunctions + "}\n").string());
        }
        // The index counts the functions in the order they were written, from 0. A script without
        // the tree gives null, which the table test asserts on before it dereferences the entity.
        const CEntity* Function(uint32_t uiIndex) const
        {
            const CEntity* pTree = m_Script.GetEntity("material_tree", 0);
            return pTree != nullptr ? pTree->GetChildEntityAt(uiIndex) : nullptr;
        }

    private:
        CTempFolder m_Folder;
        CScript m_Script;
    };

    // One script entity and what ReadMethod should make of it.
    struct SFunctionRow
    {
        const char* m_szWhat;
        const char* m_szEntity;
        int m_iMethodKind; // -1: no method
        // Null in the rows that expect no method; the loop moves on before it would compare it.
        const char* m_szName;
        bool m_bFloat;
    };

    TEST(EventMethods, FunctionEntitiesMakeTheirMethods)
    {
        // Function names match in any letter case, while the method's name keeps its own spelling:
        // "setbackgroundimage" gives "SetBackgroundImage". With no FUNCTION line the entity's own
        // name selects the method, so "function playsound" makes a PlaySound. An unknown or empty
        // FUNCTION gives no method at all. The two float functions share kind 11 and the name
        // "_NONAME_", so kind and name alone don't tell them apart.
        const SFunctionRow rows[] = {
            {"background image", "function F\n{\nFUNCTION = setbackgroundimage\n}\n", 0, "SetBackgroundImage", false},
            {"background colour", "function F\n{\nFUNCTION = SETBACKGROUNDCOLOR\n}\n", 1, "SetBackgroundColor", false},
            {"play sound", "function F\n{\nFUNCTION = PlaySound\n}\n", 5, "PlaySound", false},
            {"stop sound", "function F\n{\nFUNCTION = StopSound\n}\n", 6, "StopSound", false},
            {"play animation", "function F\n{\nFUNCTION = PlayAnimation\n}\n", 7, "Play animation", false},
            {"stop animation", "function F\n{\nFUNCTION = StopAnimation\n}\n", 8, "StopAnimation", false},
            {"global time", "function F\n{\nFUNCTION = GetGlobalTime\n}\n", 11, "_NONAME_", true},
            {"envelope value", "function F\n{\nFUNCTION = GetEnvelopeValue\n}\n", 11, "_NONAME_", true},
            {"named by the entity", "function playsound\n{\n}\n", 5, "PlaySound", false},
            {"unknown function", "function F\n{\nFUNCTION = Explode\n}\n", -1, nullptr, false},
            {"empty function", "function F\n{\nFUNCTION =\n}\n", -1, nullptr, false},
        };
        for (const SFunctionRow& row : rows)
        {
            SCOPED_TRACE(row.m_szWhat);
            CFunctionScript script(row.m_szEntity);
            ASSERT_NE(script.Function(0), nullptr);
            // ReadMethod returns a plain pointer that the caller owns until the method is filed
            // with a node, hence the unique_ptr here. The null node is enough because no row names
            // an animation.
            std::unique_ptr<CMethod> pMethod(ReadMethod(*script.Function(0), nullptr));
            if (row.m_iMethodKind < 0)
            {
                EXPECT_EQ(pMethod, nullptr);
                continue;
            }
            ASSERT_NE(pMethod, nullptr);
            EXPECT_EQ(pMethod->GetMethodKind(), row.m_iMethodKind);
            EXPECT_EQ(pMethod->GetName(), row.m_szName);
            EXPECT_EQ(pMethod->GetKind(), ASSET_KIND_METHOD);
            EXPECT_EQ(pMethod->GetTriggerableKind(), TRIGGERABLE_EVENT_METHOD);
            EXPECT_EQ(pMethod->GetParameterClass(), DRIVER_PARAMETER_CLASS_NONE);
            // The cast selects the driver's GetKind; called on the method itself, GetKind answers
            // with the asset kind, as checked above.
            EXPECT_EQ(static_cast<const CVariableDriver*>(pMethod.get())->GetKind(), VARIABLE_DRIVER_KIND_OTHER);
            // Exactly one of the two casts must succeed: a method is either a float function or a
            // void one, never both.
            EXPECT_EQ(dynamic_cast<CFunctionFloat*>(pMethod.get()) != nullptr, row.m_bFloat);
            EXPECT_EQ(dynamic_cast<CFunctionVoid*>(pMethod.get()) != nullptr, !row.m_bFloat);
        }
    }

    TEST(EventMethods, NamesAreLookedUpOrKept)
    {
        CEngineNode node(CEngineNode::NODE_KIND_SCENE);
        CAnimation* pWalk = new CAnimation();
        pWalk->SetName("Walk");
        node.AddAnimation(pWalk);
        node.AddAnimation(new CTestAnimation("Pose"));
        // The four entities are read by index below: "walk" differs from the stored "Walk" in
        // case, "Run" is not in the node, "Fade" and "Clock" are names to be kept as text, and
        // "Pose" is the asset that only claims to be an animation.
        CFunctionScript script("function Start\n{\nFUNCTION = PlayAnimation\nANIMATION = walk\n}\n"
                               "function Halt\n{\nFUNCTION = StopAnimation\nANIMATION = Run\n}\n"
                               "function Curve\n{\nFUNCTION = GetEnvelopeValue\nENVELOPE = Fade\nTIME = Clock\n}\n"
                               "function Hold\n{\nFUNCTION = StopAnimation\nANIMATION = Pose\n}\n");

        // The animation is resolved while the method is read, so it has to be in the node before
        // this call.
        std::unique_ptr<CMethod> pStart(ReadMethod(*script.Function(0), &node));
        ASSERT_NE(dynamic_cast<CPlayAnimation*>(pStart.get()), nullptr);
        EXPECT_EQ(static_cast<CPlayAnimation*>(pStart.get())->GetAnimation(), pWalk);
        // Without a manager, as a material tree builds them, nothing is found.
        std::unique_ptr<CMethod> pUnmanaged(ReadMethod(*script.Function(0), nullptr));
        EXPECT_EQ(static_cast<CPlayAnimation*>(pUnmanaged.get())->GetAnimation(), nullptr);

        // A name that is not found still yields a usable method; just its animation stays null.
        std::unique_ptr<CMethod> pHalt(ReadMethod(*script.Function(1), &node));
        ASSERT_NE(dynamic_cast<CStopAnimation*>(pHalt.get()), nullptr);
        EXPECT_EQ(static_cast<CStopAnimation*>(pHalt.get())->GetAnimation(), nullptr);

        std::unique_ptr<CMethod> pCurve(ReadMethod(*script.Function(2), &node));
        auto* pEnvelopeValue = dynamic_cast<CGetEnvelopeValue*>(pCurve.get());
        ASSERT_NE(pEnvelopeValue, nullptr);
        // The node holds neither an envelope nor a variable of these names, yet reading succeeds:
        // the method stores the names and leaves the lookup to a later step.
        EXPECT_EQ(pEnvelopeValue->GetEnvelopeName(), "Fade");
        EXPECT_EQ(pEnvelopeValue->GetTimeName(), "Clock");

        // An asset of the animation kind that is no animation is not taken for one.
        std::unique_ptr<CMethod> pHold(ReadMethod(*script.Function(3), &node));
        ASSERT_NE(dynamic_cast<CStopAnimation*>(pHold.get()), nullptr);
        EXPECT_EQ(static_cast<CStopAnimation*>(pHold.get())->GetAnimation(), nullptr);
        node.Release();
    }

    // What one method call does, with the engine's current scene and a sound
    // at hand.
    struct SCallFixture
    {
        CSequencerEngine m_Engine;
        CFakeSound m_Sound;
        CScene& Scene() { return m_Engine.m_Scene; }
    };

    // A labelled check run against the shared fixture. Taking the fixture by reference lets a row
    // change the engine's scene and inspect the sound's log afterwards.
    struct SCallRow
    {
        const char* m_szWhat;
        std::function<void(SCallFixture&)> m_Run;
    };

    TEST(EventMethods, CallsDoWhatEachMethodDoes)
    {
        const SCallRow rows[] = {
            {"background colour as built is black",
             [](SCallFixture& f) {
                 // White first, so that the 0 read back below can only come from the method and
                 // not from the black the loop sets before each row.
                 f.Scene().SetBackgroundColor(0xFFFFFFu);
                 CSetBackgroundColor method;
                 EXPECT_EQ(method.Invoke(), nullptr);
                 EXPECT_EQ(f.Scene().GetBackgroundColor(), 0u);
             }},
            {"background colour drops the alpha",
             [](SCallFixture& f) {
                 CSetBackgroundColor method;
                 // The first three components become the packed 0xRRGGBB value: 0x12, 0x34 and
                 // 0x56 give 0x123456, and the fourth, 0x78, is left out.
                 method.SetColor(CColor32(0x12, 0x34, 0x56, 0x78));
                 method.Trigger();
                 EXPECT_EQ(f.Scene().GetBackgroundColor(), 0x123456u);
             }},
            {"background colour and image without a current scene do nothing",
             [](SCallFixture& f) {
                 f.Scene().SetBackgroundColor(0xABCDEFu);
                 // The scene object still exists and is only detached as the current one, so its
                 // colour can be read afterwards to show that neither method touched it.
                 f.m_Engine.m_pOpus->SetCurrentScene(0, nullptr);
                 CSetBackgroundColor colour;
                 colour.SetColor(CColor32(1, 2, 3, 4));
                 colour.Invoke();
                 CSetBackgroundImage image;
                 EXPECT_EQ(image.Invoke(), nullptr);
                 EXPECT_EQ(f.Scene().GetBackgroundColor(), 0xABCDEFu);
                 // The loop resets the colour and the sound but not the current scene. Without
                 // this line the later rows would run with no scene attached.
                 f.m_Engine.m_pOpus->SetCurrentScene(0, &f.Scene());
             }},
            {"sounds play from the start and stop",
             [](SCallFixture& f) {
                 CPlaySound play;
                 CStopSound stop;
                 play.SetSound(&f.m_Sound);
                 stop.SetSound(&f.m_Sound);
                 // A position other than 0 is needed to show that playing rewinds; from 0 the
                 // check below would pass either way.
                 f.m_Sound.m_dPosition = 4.0;
                 play.Trigger();
                 EXPECT_TRUE(f.m_Sound.m_bPlaying);
                 EXPECT_EQ(f.m_Sound.m_dPosition, 0.0);
                 // Trigger and Invoke are two ways into the same call, so the log holds "play"
                 // from the first and "stop" from the second.
                 stop.Invoke();
                 EXPECT_EQ(SequencerTest::Join(f.m_Sound.m_Log), "play,stop");
             }},
            {"sounds without a sound do nothing",
             [](SCallFixture& f) {
                 CPlaySound play;
                 CStopSound stop;
                 // Void methods return null from Invoke whether or not they had something to act
                 // on, so the return value does not report success.
                 EXPECT_EQ(play.Invoke(), nullptr);
                 EXPECT_EQ(stop.Invoke(), nullptr);
                 EXPECT_TRUE(f.m_Sound.m_Log.empty());
             }},
            {"animations name their animation and do nothing more",
             [](SCallFixture& f) {
                 CAnimation animation;
                 CPlayAnimation play;
                 CStopAnimation stop;
                 play.SetAnimation(&animation);
                 stop.SetAnimation(&animation);
                 EXPECT_EQ(play.Invoke(), nullptr);
                 EXPECT_EQ(stop.Invoke(), nullptr);
                 EXPECT_EQ(play.GetAnimation(), &animation);
                 EXPECT_EQ(f.Scene().GetBackgroundColor(), 0u);
             }},
            {"global time returns its result unchanged",
             [](SCallFixture&) {
                 CGetGlobalTime method;
                 method.GetResult().SetValue(3.5f);
                 // The comparison is of addresses: Invoke hands back the method's own result
                 // variable, not a copy, and it stays valid only as long as the method does.
                 EXPECT_EQ(method.Invoke(), &method.GetResult());
                 EXPECT_EQ(method.GetResult().GetValue(), 3.5f);
             }},
            {"envelope value after linking keeps the initial value",
             [](SCallFixture&) {
                 CGetEnvelopeValue method;
                 method.SetEnvelopeName("Fade");
                 method.SetTimeName("Clock");
                 // Link comes after the names because it works from them. This row creates no
                 // envelope or variable to match, so the result is still the method's own
                 // variable, at 0.
                 method.Link();
                 ASSERT_EQ(method.Invoke(), &method.GetResult());
                 EXPECT_EQ(method.GetResult().GetValue(), 0.0f);
             }},
            {"envelope value reads the envelope at the time variable",
             [](SCallFixture&) {
                 CEnvelope envelope;
                 // Linear keys from 0 at time 0 to 20 at time 10 make the value twice the time:
                 // 2.5 gives 5, and 5 gives 10.
                 envelope.AddKey(new CKey(KEY_TYPE_LINEAR, 0.0, 0.0f));
                 envelope.AddKey(new CKey(KEY_TYPE_LINEAR, 10.0, 20.0f));
                 CVariableFloat time(2.5f);
                 CGetEnvelopeValue method;
                 method.SetEnvelope(&envelope);
                 // The method keeps the variable's address, so the later SetValue is seen without
                 // setting it again. Both the envelope and the variable must outlive the calls.
                 method.SetTimeVariable(&time);
                 EXPECT_FLOAT_EQ(method.Invoke()->GetValue(), 5.0f);
                 time.SetValue(5.0f);
                 EXPECT_FLOAT_EQ(method.Evaluate(), 10.0f);
             }},
            {"as drivers: a void function gives 0, a float function its result",
             [](SCallFixture&) {
                 CPlaySound play;
                 EXPECT_EQ(play.Evaluate(), 0.0f);
                 CGetGlobalTime time;
                 time.GetResult().SetValue(7.25f);
                 EXPECT_EQ(time.Evaluate(), 7.25f);
                 // The evaluator receives this address on each call and replaces the stored 7.25
                 // with 1.5 * 2 = 3. The variable therefore has to live as long as the evaluator
                 // may be called.
                 float fUser = 1.5f;
                 time.SetEvaluator([](CFunctionFloat&, void* pUser) { return *static_cast<float*>(pUser) * 2.0f; },
                                   &fUser);
                 EXPECT_EQ(time.Evaluate(), 3.0f);
             }},
        };
        // One engine for every row (it is slow to make on a real device); each
        // row starts from a black scene and an untouched sound.
        SCallFixture fixture;
        // The methods act on the global engine, so the test stops here if the fixture did not
        // create one.
        ASSERT_TRUE(EngineExists());
        for (const SCallRow& row : rows)
        {
            SCOPED_TRACE(row.m_szWhat);
            fixture.Scene().SetBackgroundColor(0u);
            fixture.m_Sound.m_dPosition = 0.0;
            fixture.m_Sound.m_bPlaying = false;
            fixture.m_Sound.m_Log.clear();
            row.m_Run(fixture);
        }
    }

    // A method filed with a scene is named after its entity, kept in both
    // lists and, once the events are linked, called by the triggers that
    // refer to it.
    TEST(EventsGraph, FiledMethodsAreLinkedToTriggersAndCalled)
    {
        SCallFixture fixture;
        ASSERT_TRUE(EngineExists());
        CScene& scene = fixture.Scene();

        CFunctionScript script("function Paint\n{\nFUNCTION = SetBackgroundColor\n}\n"
                               "function Ring\n{\nFUNCTION = PlaySound\n}\n");
        // The static casts rely on the FUNCTION lines above; changing a function name there
        // requires changing the type here.
        auto* pPaint = static_cast<CSetBackgroundColor*>(ReadMethod(*script.Function(0), &scene));
        auto* pRing = static_cast<CPlaySound*>(ReadMethod(*script.Function(1), &scene));
        ASSERT_NE(pPaint, nullptr);
        ASSERT_NE(pRing, nullptr);
        pPaint->SetColor(CColor32(0x20, 0x40, 0x60, 0xFF));
        pRing->SetSound(&fixture.m_Sound);
        // Filing order sets the index that triggers use: Paint becomes 0 and Ring becomes 1. It
        // also replaces the name from the class, "SetBackgroundColor", with the entity's. A null
        // method is ignored, which is why both counts stay at 2 after the third call.
        FileMethod(pPaint, *script.Function(0), scene);
        FileMethod(pRing, *script.Function(1), scene);
        FileMethod(nullptr, *script.Function(0), scene);
        EXPECT_EQ(pPaint->GetName(), "Paint");
        EXPECT_EQ(pRing->GetName(), "Ring");
        ASSERT_EQ(scene.GetMethods().GetCount(), 2u);
        EXPECT_EQ(scene.GetPendingMethods().GetCount(), 2u);

        CTestAnimation* pAnimation = new CTestAnimation("Show");
        // LinkEvents has to reach the trigger through the scene, so the animation carrying it is
        // added before linking.
        scene.AddAsset(pAnimation);
        CTrigger* pTrigger = new CTrigger();
        // Targets are pending as method indices until they are linked. Asking for 1, 0 and 2 gives
        // Ring and then Paint, in the order asked for and not the filing order; 2 has no method
        // behind it and is dropped, leaving two targets.
        pTrigger->AddPendingTarget(1, CTrigger::TARGET_EVENT_METHOD);
        pTrigger->AddPendingTarget(0, CTrigger::TARGET_EVENT_METHOD);
        pTrigger->AddPendingTarget(2, CTrigger::TARGET_EVENT_METHOD); // past the methods
        pAnimation->AddTrigger(pTrigger);

        scene.LinkEvents();
        // Linking empties the pending list only; the scene's main list still holds both methods.
        EXPECT_EQ(scene.GetPendingMethods().GetCount(), 0u);
        EXPECT_EQ(scene.GetMethods().GetCount(), 2u);
        ASSERT_EQ(pTrigger->GetTargets().GetCount(), 2u);
        // The cast converts to the base the target list stores, so that like pointers are
        // compared.
        EXPECT_EQ(pTrigger->GetTargets().Get(0), static_cast<CTriggerable*>(pRing));
        EXPECT_EQ(pTrigger->GetTargets().Get(1), static_cast<CTriggerable*>(pPaint));

        // One Fire reaches both targets: Ring logs "play" and Paint sets 0x204060 from its first
        // three components.
        pTrigger->Fire();
        EXPECT_EQ(scene.GetBackgroundColor(), 0x204060u);
        EXPECT_EQ(SequencerTest::Join(fixture.m_Sound.m_Log), "play");
        // The scene deletes its methods with its program elements.
        scene.ReleaseProgramElements();
        // pPaint and pRing dangle from here on, and must not be used again.
        EXPECT_EQ(scene.GetMethods().GetCount(), 0u);
    }

    TEST(EventsGraph, EverySceneOwnsAnEmptyGraphWithoutAScene)
    {
        SCallFixture fixture;
        // The graph comes from the scene, yet its own scene pointer is null, so code that starts
        // from the graph can't get back to the scene through it.
        const CSceneEventsGraph* pGraph = fixture.Scene().GetEventsGraph();
        ASSERT_NE(pGraph, nullptr);
        EXPECT_EQ(pGraph->GetGraphKind(), CSceneEventsGraph::SCENE_EVENTS_GRAPH_KIND);
        EXPECT_EQ(pGraph->GetKind(), ASSET_KIND_BLUEPRINT);
        EXPECT_EQ(pGraph->GetScene(), nullptr);
        EXPECT_EQ(pGraph->GetMethods().GetCount(), 0u);
        EXPECT_EQ(pGraph->GetEvents().GetCount(), 0u);
        EXPECT_EQ(pGraph->GetNodeCount(), 0u);

        // The graph refers to methods; it never deletes them.
        CEventsGraph graph(3);
        // On the stack, and declared after the graph, so it is destroyed first. This works only
        // because the graph neither deletes its methods nor touches them while it is being
        // destroyed.
        CPlaySound method;
        graph.AddMethod(&method);
        EXPECT_EQ(graph.GetMethods().GetCount(), 1u);
        EXPECT_EQ(graph.GetGraphKind(), 3);
    }
}
