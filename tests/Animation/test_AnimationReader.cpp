/*
 * Tests the animation script readers, most of them against a small live scene. Each test writes
 * script text to a temporary folder, loads it and hands the entity or the file to the reader. The
 * binding rows then run the result through a playback state and compare the possible targets, so a
 * value that lands in the wrong place fails as well as one that is missing. The rest covers
 * keywords, envelopes, description records and the file loaders.
 */
#include "Animation/kv_Animation.h"
#include "Animation/kv_AnimationPlaybackState.h"
#include "Animation/kv_AnimationReader.h"
#include "Animation/kv_Envelope.h"
#include "Animation/kv_Key.h"
#include "Application/kv_ApplicationSettings.h"
#include "Application/kv_Engine.h"
#include "Assets/kv_ContentDesc.h"
#include "Content/kv_Script.h"
#include "Core/kv_Assert.h"
#include "Core/kv_Message.h"
#include "Graphics/kv_ShaderVariable.h"
#include "Graphics/kv_TechniqueState.h"
#include "Graphics/kv_TechniqueStateUser.h"
#include "Scene/kv_CameraComponent.h"
#include "Scene/kv_Component.h"
#include "Scene/kv_MotionComponents.h"
#include "Scene/kv_Object3D.h"
#include "Scene/kv_Object3DReader.h"
#include "Scene/kv_Scene.h"
#include "Scene/kv_Transform.h"
#include "support/kv_AssetLoadingSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using namespace Korvane;
using AssetLoadingTest::CTempFolder;

namespace {

// A material as far as the animation reader sees one: an asset of the
// material kind drawing through a technique state.
class CFakePaint : public CAsset, public CTechniqueStateUser
{
public:
    // The bindings in the rows find the material by this name, as VariableOwner = Paint.
    CFakePaint() : CAsset(ASSET_KIND_MATERIAL) { SetName("Paint"); }
};

// A scene with a moved object "Cube", a camera "Eye", a light "Lamp", an
// orbiting "Spinner" and a material "Paint" whose pixel stage has a Color
// variable.
class AnimationScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine comes before the objects and, in TearDown, goes after the scene. ASSERT_TRUE
        // ends SetUp here if it cannot be made.
        ASSERT_TRUE(CreateEngine(nullptr, SApplicationSettings()));
        // None of the channels has a default-looking value, so a binding that wrongly writes zeros
        // or ones to Cube shows up.
        Object("object3D Cube\n{\nPOSITION = 1, 2, 3\nROTATION = 0.1, 0.2, 0.3\nSCALE = 2, 2, 2\n}\n");
        Object("object3D Eye\n{\nCOMPONENT Lens\n{\nTYPE = Camera\n}\n}\n");
        Object("object3D Lamp\n{\nCOMPONENT Bulb\n{\nTYPE = Light\n}\n}\n");
        CObject3D* pSpinner = Object("object3D Spinner\n{\n}\n");
        ASSERT_NE(pSpinner, nullptr);
        // The orbit is attached by hand, not through a script. The fixture keeps the pointer only
        // to read the angle back; nothing here deletes it.
        m_pOrbit = new COrbitMotionComponent(pSpinner);
        pSpinner->SetOrbitMotionComponent(m_pOrbit);

        CTechniqueStatePassState* pPass = new CTechniqueStatePassState(nullptr);
        SPipelineStageStateConstantBuffer* pBuffer = new SPipelineStageStateConstantBuffer(nullptr);
        // Tint goes in ahead of Color, so a colour binding that simply took the buffer's first
        // variable would miss the one the test reads.
        pBuffer->AddVariableStateBySemantic("Tint", m_Scalar);
        // Kept so that the tests can read the four floats a colour binding writes.
        m_pColor = pBuffer->AddVariableStateBySemantic("Color", m_ColorVariable)->GetVariable();
        pPass->GetConstantBuffers(4)->AddBuffer(pBuffer);
        m_TechniqueState.AddPass(pPass);
        CFakePaint* pPaint = new CFakePaint();
        // The technique state is a member of the fixture and only lent to the material. It
        // outlives it, because TearDown drops the scene before the members are destroyed.
        pPaint->SetTechniqueState(&m_TechniqueState);
        m_pScene->AddGraphicsMaterial(pPaint);
    }

    void TearDown() override
    {
        // The animation's bindings point at objects of the scene, so it goes first, then the
        // scene's contents, then the engine.
        m_pAnimation.reset();
        m_pScene->Release();
        m_pScene.reset();
        DestroyEngine();
    }

    CObject3D* Object(const std::string& strScript)
    {
        // The running number gives each script a file of its own. Loading also puts the object
        // into the scene, which is how Find gets it later without a separate add.
        return LoadObject3D(m_Folder.Write("Objects3D\\o" + std::to_string(m_iObjects++) + ".script", strScript).string(),
                            m_pScene.get(), nullptr);
    }

    // Returns null for a script without an ANIMATION entity. The fixture keeps the animation, and
    // the next successful Read deletes it, so a test must not hold on to an earlier result.
    CAnimation* Read(const std::string& strScript)
    {
        CScript script;
        script.LoadFile(m_Folder.Write("Animations\\a" + std::to_string(m_iObjects++) + ".script", strScript).string());
        const CEntity* pEntity = script.GetEntity("ANIMATION");
        if (pEntity == nullptr)
            return nullptr;
        // The script is a local variable and is gone when this returns; the tests use the
        // animation after that.
        m_pAnimation.reset(ReadAnimation(m_pScene.get(), *pEntity));
        return m_pAnimation.get();
    }

    CObject3D* Find(const char* szName) const { return m_pScene->FindByName(szName); }

    CTempFolder m_Folder;
    int m_iObjects = 0;
    std::unique_ptr<CScene> m_pScene = std::make_unique<CScene>();
    std::unique_ptr<CAnimation> m_pAnimation;
    COrbitMotionComponent* m_pOrbit = nullptr;
    // The two shader variables are declared before the technique state whose buffer refers to
    // them. Members are destroyed in reverse order, so they outlive it.
    SShaderVariable m_ColorVariable{VARIABLE_TYPE_FLOAT4, SEMANTIC_COLOR, ""};
    SShaderVariable m_Scalar{VARIABLE_TYPE_FLOAT, SEMANTIC_LUMINOSITY, ""};
    CTechniqueState m_TechniqueState;
    IVariable* m_pColor = nullptr;
};

// A straight line from 0 at time 0 to 4 at time 2: time 1 gives 2 and time 1.5 gives 3.
const char* const LINEAR_0_TO_4 =
    "VariableDriver x\n{\nType = Envelope\nEnvelope e\n{\nkey a\n{\nspan_type = Linear\ntime = 0\nvalue = 0\n}\n"
    "key b\n{\nspan_type = Linear\ntime = 2\nvalue = 4\n}\n}\n}\n";

// The value is pasted into the script as text, so the reader's own number parsing takes part in
// the test.
std::string Constant(const char* szValue)
{
    return std::string("VariableDriver c\n{\nType = Constant\nValue = ") + szValue + "\n}\n";
}

// Wraps the lines in exactly one layer with one binding of weight 1, which the parameterised test
// asserts before it looks at index 0.
std::string Binding(const std::string& strKeys, const std::string& strDrivers)
{
    return "AnimationLayer Main\n{\nAnimationTrackBinding b\n{\nWeight = 1\n" + strKeys + strDrivers + "}\n}\n";
}

// The duration is passed as a whole script line, so an empty string leaves the key out altogether.
std::string Animation(const std::string& strBody, const char* szDuration = "Duration = 10\n")
{
    return std::string("ANIMATION Walk\n{\n") + szDuration + "Object3D = Cube\n" + strBody + "}\n";
}

struct SBindingCase
{
    const char* m_szName;
    std::string m_strScript;
    // The time asked for. The playback time at the end of the row is what remains of it after the
    // clamp to the animation's window.
    double m_dTime;
    CVector3<float> m_vPosition, m_vRotation, m_vScale; // Cube's after the apply
    float m_fFov;                                       // Eye's; 0: as it was made
    float m_fAngle;                                     // Spinner's orbit
    float m_fColor[4];                                  // Paint's
    int m_iChannel;                                     // of the binding
    // Counts the drivers kept by the reader, which may be more than the target has components, and
    // includes the empty place of an unknown type.
    size_t m_uiDrivers;                                 // the binding read
    double m_dPlaybackTime;
};

// Makes GoogleTest print the row's name in a failure instead of the bytes of the whole struct.
void PrintTo(const SBindingCase& row, std::ostream* os) { *os << row.m_szName; }

// The transform that SetUp gives Cube. A row that expects one of these three says that its channel
// was not written, so they must change together with the script in SetUp.
const CVector3<float> POS{1, 2, 3};
const CVector3<float> ROT{0.1f, 0.2f, 0.3f};
const CVector3<float> SCL{2, 2, 2};

// Amplitude 2, omega 3 and offset 1 at time 0.5: 2 * sin(3 * 0.5) + 1, about 2.995.
const float SIN = 2.0f * std::sin(1.5f) + 1.0f;
// Stands before the table on purpose: objects at namespace scope are initialised in the order of
// their definitions within a file, and the rows copy this string while they are built.
const std::string SINUS = "VariableDriver s\n{\nType = sinus\nAmplitude = 2\nOmega = 3\nOffset = 1\n}\n";

// In the first row the envelope is halfway at time 1 and gives 2, the constant gives 5, and z has
// no driver, so Cube's 3 becomes 0. An unknown driver type keeps an empty place, so constants 1
// and 3 around it land in x and z, with 0 in y. In TheTimeStopsAtTheEnd the time 7 is held at the
// duration 1.5, where the line from 0 to 4 over two seconds stands at 4 * 1.5 / 2 = 3.
const SBindingCase BINDING_CASES[] = {
    // Undriven components of a transform channel are written as zero.
    {"EnvelopeAndConstantZeroTheUndrivenComponent",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n", LINEAR_0_TO_4 + Constant("5"))), 1.0,
     {2, 5, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 2, 1.0},
    {"TwoSinusDriversMoveXAndY", Animation(Binding("ChannelType = translation\nVariableOwner = cube\n", SINUS + SINUS)),
     0.5, {SIN, SIN, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 2, 0.5},
    {"AnUnknownDriverTypeKeepsTheLaterComponents",
     Animation(Binding("ChannelType = Rotation\nVariableOwner = Cube\n",
                       Constant("1") + "VariableDriver w\n{\nType = Wobble\n}\n" + Constant("3"))),
     1.0, POS, {1, 0, 3}, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_ROTATION, 3, 1.0},
    {"SurplusDriversStopAtTheThreeComponents",
     Animation(Binding("ChannelType = Scale\nVariableOwner = Cube\n",
                       Constant("1") + Constant("2") + Constant("3") + Constant("4") + Constant("5"))),
     1.0, POS, ROT, {1, 2, 3}, 0, 0, {0, 0, 0, 0}, CHANNEL_SCALE, 5, 1.0},
    {"SurplusDriversOnAColourStopAtItsFour",
     Animation(Binding("ChannelType = Color\nVariableOwner = Paint\n",
                       Constant("0.1") + Constant("0.2") + Constant("0.3") + Constant("0.4") + Constant("9"))),
     1.0, POS, ROT, SCL, 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, CHANNEL_COLOR, 5, 1.0},
    {"AnUnknownMaterialDrivesNothing",
     Animation(Binding("ChannelType = Color\nVariableOwner = NoPaint\n", Constant("0.5"))), 1.0, POS, ROT, SCL, 0, 0,
     {0, 0, 0, 0}, CHANNEL_COLOR, 1, 1.0},
    {"AnUnknownObjectMovesNothing",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Nobody\n", Constant("7"))), 1.0, POS, ROT, SCL, 0, 0,
     {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 1.0},
    {"NoVariableOwnerMovesNothing", Animation(Binding("ChannelType = Translation\n", Constant("7"))), 1.0, POS, ROT, SCL,
     0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 1.0},
    {"FieldOfViewOfACamera", Animation(Binding("ChannelType = Fov\nVariableOwner = Eye\n", Constant("0.7"))), 1.0, POS,
     ROT, SCL, 0.7f, 0, {0, 0, 0, 0}, CHANNEL_FOV, 1, 1.0},
    {"FieldOfViewOfAnObjectWithoutCamera",
     Animation(Binding("ChannelType = Fov\nVariableOwner = Cube\n", Constant("0.7"))), 1.0, POS, ROT, SCL, 0, 0,
     {0, 0, 0, 0}, CHANNEL_FOV, 1, 1.0},
    // A content parameter leaves the owner unset: the transform is not written.
    {"AContentPropertyOnATransformChannelMovesNothing",
     Animation(Binding("ChannelType = Translation\nProperty = Fade2.Strength\nVariableOwner = Cube\n", Constant("9"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 1.0},
    {"AContentPropertyReadsOnlyItsFirstDriver",
     Animation(Binding("Property = Shake.Strength\n", Constant("1") + Constant("2") + Constant("3"))), 1.0, POS, ROT,
     SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_PROPERTY, 1, 1.0},
    {"AnOrbitAngleTakesExactlyTheFirstDriver",
     Animation(Binding("OwnerType = Object3D\nOwner = Spinner\nComponent = OrbitMotion\nVariable = Angle\n",
                       Constant("1.5") + Constant("9"))),
     1.0, POS, ROT, SCL, 0, 1.5f, {0, 0, 0, 0}, CHANNEL_CUSTOM, 1, 1.0},
    {"AnOrbitAngleOfAnObjectWithoutOrbit",
     Animation(Binding("OwnerType = Object3D\nOwner = Cube\nComponent = OrbitMotion\nVariable = Angle\n",
                       Constant("1.5"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_CUSTOM, 1, 1.0},
    {"AnOrbitAngleOfAnUnknownObject",
     Animation(Binding("OwnerType = Object3D\nOwner = Ghost\nComponent = OrbitMotion\nVariable = Angle\n",
                       Constant("1.5"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_CUSTOM, 1, 1.0},
    {"AnotherOrbitVariableDrivesNothing",
     Animation(Binding("OwnerType = Object3D\nOwner = Spinner\nComponent = OrbitMotion\nVariable = Radius\n",
                       Constant("1.5"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_PROPERTY, 1, 1.0},
    {"AnEnvelopeDriverWithoutItsEnvelope",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n",
                       "VariableDriver e\n{\nType = Envelope\n}\n" + Constant("5"))),
     1.0, {0, 5, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 2, 1.0},
    {"VisibilityDrivesNothing", Animation(Binding("ChannelType = Visibility\nVariableOwner = Cube\n", Constant("0"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_VISIBILITY, 1, 1.0},
    {"ABindingWithoutChannelOrProperty", Animation(Binding("VariableOwner = Cube\n", Constant("1") + Constant("2"))),
     1.0, POS, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_PROPERTY, 2, 1.0},
    // Without Duration the window ends at -99999.9: later times are held there,
    // before the envelope's first key.
    {"WithoutDurationTheTimeIsPinned",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n", LINEAR_0_TO_4), ""), 1.0, {0, 0, 0}, ROT,
     SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, -99999.9},
    {"TheTimeStopsAtTheEnd",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n", LINEAR_0_TO_4), "Duration = 1.5\n"), 7.0,
     {3, 0, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 1.5},
    // behaviour_post "2" is the character code 50, which is no behaviour: 0.
    {"APostBehaviourDigitGivesZeroAfterTheLastKey",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n",
                       "VariableDriver x\n{\nType = Envelope\nEnvelope e\n{\nbehaviour_post = 2\nkey a\n{\n"
                       "span_type = Linear\ntime = 0\nvalue = 1\n}\nkey b\n{\nspan_type = Linear\ntime = 2\nvalue = 4\n}\n}\n}\n")),
     3.0, {0, 0, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 3.0},
    {"APreBehaviourDigitGivesZeroBeforeTheFirstKey",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n",
                       "VariableDriver x\n{\nType = Envelope\nEnvelope e\n{\nbehaviour_pre = 1\nkey a\n{\n"
                       "span_type = Linear\ntime = 1\nvalue = 5\n}\nkey b\n{\nspan_type = Linear\ntime = 2\nvalue = 6\n}\n}\n}\n")),
     0.5, {0, 0, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 0.5},
    {"LowerCaseSlerpKeysOutOfOrderAreLinearAndSorted",
     Animation(Binding("ChannelType = Translation\nVariableOwner = Cube\n",
                       "VariableDriver x\n{\nType = Envelope\nEnvelope e\n{\nkey b\n{\nspan_type = slerp\ntime = 2\n"
                       "value = 4\n}\nkey a\n{\nspan_type = slerp\ntime = 0\nvalue = 0\n}\n}\n}\n")),
     1.0, {2, 0, 0}, ROT, SCL, 0, 0, {0, 0, 0, 0}, CHANNEL_TRANSLATION, 1, 1.0},
};

void ExpectNear(const CVector3<float>& actual, const CVector3<float>& expected, const char* szWhat)
{
    // The tolerance is there because script decimals and sines are rounded floats. The text after
    // the comparison names the channel and the component that failed.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << szWhat << " x";
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << szWhat << " y";
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << szWhat << " z";
}

// AnimationScene already derives from testing::Test and also serves plain TEST_F tests. The
// parameter is therefore mixed in through WithParamInterface, as TestWithParam would bring in a
// second Test base.
class AnimationScripts : public AnimationScene, public ::testing::WithParamInterface<SBindingCase>
{
};

TEST_P(AnimationScripts, DriveTheirTargetsAtTheChosenTime)
{
    const SBindingCase& row = GetParam();
    CAnimation* pAnimation = Read(row.m_strScript);
    ASSERT_NE(pAnimation, nullptr);
    // These two stop the test on a mismatch, because the lines below take layer 0 and binding 0
    // without looking.
    ASSERT_EQ(pAnimation->GetLayerCount(), 1u);
    ASSERT_EQ(pAnimation->GetLayer(0)->GetBindingCount(), 1u);
    const SAnimationTrackBinding& binding = pAnimation->GetLayer(0)->GetBinding(0);
    EXPECT_EQ(binding.m_iChannel, row.m_iChannel);
    // Surplus drivers on a transform or a colour stay in the list, five in the scale row, and are
    // ignored when written. A content property or an orbit angle keeps only its first, so those
    // rows expect 1.
    EXPECT_EQ(binding.m_Drivers.size(), row.m_uiDrivers);
    EXPECT_EQ(binding.m_fWeight, 1.0f);

    CAnimationPlaybackState state;
    state.SetAnimation(pAnimation);
    // Restart sets the counter to clamp at the ends, which the rows with a time beyond the
    // duration depend on.
    state.Restart();
    // Evaluate computes the values at the row's time and ApplyToObjects then writes them to the
    // transforms. In the other order Cube would not show this row's values.
    state.Evaluate(row.m_dTime);
    state.ApplyToObjects();
    EXPECT_DOUBLE_EQ(state.GetPlaybackTime(), row.m_dPlaybackTime);

    // Cube is compared in each row, also where the script names another owner, so a binding that
    // falls back to the wrong object is noticed.
    const CTransform& cube = *Find("Cube")->GetLocalTransform();
    ExpectNear(cube.GetPosition(), row.m_vPosition, "position");
    ExpectNear(cube.GetRotation(), row.m_vRotation, "rotation");
    ExpectNear(cube.GetScale(), row.m_vScale, "scale");
    // The expected default comes from a fresh component and not from a literal, so the row's 0
    // goes on meaning "as it was made" if that default changes. A row cannot ask for a field of
    // view of 0.
    const float fMadeFov = CCameraComponent().GetFov();
    EXPECT_FLOAT_EQ(Find("Eye")->GetCameraComponent()->GetFov(), row.m_fFov != 0.0f ? row.m_fFov : fMadeFov);
    // Rows that leave the orbit alone expect 0, the angle a new orbit component starts with.
    EXPECT_FLOAT_EQ(m_pOrbit->GetAngle().GetValue(), row.m_fAngle);
    // Guards the read below, should the fixture have found no Color variable.
    ASSERT_NE(m_pColor, nullptr);
    const float* pColor = static_cast<const float*>(m_pColor->GetValuePtr());
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(pColor[i], row.m_fColor[i]) << "colour " << i;
}

// The names become part of the test names, so they have to stay unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Rows, AnimationScripts, ::testing::ValuesIn(BINDING_CASES),
                         [](const ::testing::TestParamInfo<SBindingCase>& info) { return info.param.m_szName; });

TEST_F(AnimationScene, ObjectsAreListedByKindAndUnknownNamesSkipped)
{
    // Four names, one of them unknown and one in lower case. The script's order differs from the
    // order in which SetUp made the objects, so the checks below can tell the two apart.
    CAnimation* pAnimation =
        Read("ANIMATION Walk\n{\nDuration = 2\nObject3D = Lamp\nObject3D = Ghost\nObject3D = eye\nObject3D = Cube\n}\n");
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_EQ(pAnimation->GetName(), "Walk");
    EXPECT_EQ(pAnimation->GetKind(), ASSET_KIND_ANIMATION);
    EXPECT_EQ(pAnimation->GetDuration(), 2.0);
    // Ghost leaves no gap: the three objects found move up and keep the order of the script.
    ASSERT_EQ(pAnimation->GetObjects().GetCount(), 3u);
    EXPECT_EQ(pAnimation->GetObjects().Get(0), Find("Lamp"));
    EXPECT_EQ(pAnimation->GetObjects().Get(1), Find("Eye"));
    EXPECT_EQ(pAnimation->GetObjects().Get(2), Find("Cube"));
    // The camera and light lists come in addition to the full list; Eye and Lamp stand in both.
    ASSERT_EQ(pAnimation->GetCameraObjects().GetCount(), 1u);
    EXPECT_EQ(pAnimation->GetCameraObjects().Get(0), Find("Eye"));
    ASSERT_EQ(pAnimation->GetLightObjects().GetCount(), 1u);
    EXPECT_EQ(pAnimation->GetLightObjects().Get(0), Find("Lamp"));
    // An animation without layers is still made, with its name, duration and objects.
    EXPECT_EQ(pAnimation->GetLayerCount(), 0u);
}

// Each layer's bindings write their own value triple; a later layer's
// transform of the same object is applied after an earlier one's.
TEST_F(AnimationScene, LayersApplyInOrderAndTheLaterTransformWins)
{
    // Base sets Cube's position to 1, 1, 1 and its scale to 3. Over moves the same Cube with a
    // single envelope and also drives Eye's field of view, so the two layers overlap only in the
    // translation.
    const std::string strScript =
        "ANIMATION Walk\n{\nDuration = 4\n"
        "AnimationLayer Base\n{\n"
        "AnimationTrackBinding a\n{\nChannelType = Translation\nVariableOwner = Cube\n" + Constant("1") + Constant("1") +
        Constant("1") + "}\n"
        "AnimationTrackBinding b\n{\nChannelType = Scale\nVariableOwner = Cube\n" + Constant("3") + Constant("3") +
        Constant("3") + "}\n}\n"
        "AnimationLayer Over\n{\n"
        "AnimationTrackBinding c\n{\nChannelType = Translation\nVariableOwner = Cube\n" + LINEAR_0_TO_4 + "}\n"
        "AnimationTrackBinding d\n{\nChannelType = Fov\nVariableOwner = Eye\n" + Constant("0.25") + "}\n}\n}\n";
    CAnimation* pAnimation = Read(strScript);
    ASSERT_NE(pAnimation, nullptr);
    ASSERT_EQ(pAnimation->GetLayerCount(), 2u);
    EXPECT_EQ(pAnimation->GetLayer(1)->GetName(), "Over");

    CAnimationPlaybackState state;
    state.SetAnimation(pAnimation);
    state.Restart();
    state.Evaluate(1.0);
    // Evaluation alone leaves the transforms; the apply writes them.
    EXPECT_EQ(Find("Cube")->GetLocalTransform()->GetPosition(), POS);
    // The field of view is already written during Evaluate, unlike the transforms, which wait for
    // the apply.
    EXPECT_EQ(Find("Eye")->GetCameraComponent()->GetFov(), 0.25f);
    state.ApplyToObjects();
    // Over wins as a whole: its envelope gives x = 2 at time 1, and its undriven y and z come out
    // as 0, not as the 1 that Base wrote.
    EXPECT_EQ(Find("Cube")->GetLocalTransform()->GetPosition(), CVector3<float>(2, 0, 0));
    // Over has no scale binding, so the scale of Base stays.
    EXPECT_EQ(Find("Cube")->GetLocalTransform()->GetScale(), CVector3<float>(3, 3, 3));
    // The first layer's own result is kept although the second replaced it on the object.
    EXPECT_EQ(pAnimation->GetLayer(0)->GetValueTriple(0).m_Translation.GetValue(), CVector3<float>(1, 1, 1));

    // An additive layer adds each evaluation onto what its triple holds.
    pAnimation->GetLayer(0)->SetBlendMode(ANIMATION_BLEND_ADD);
    // The triple still holds 1 from the replacing evaluation above. Two additive ones put another
    // 1 on it each time, which makes 3; nothing resets it between evaluations.
    state.Evaluate(1.0);
    state.Evaluate(1.0);
    EXPECT_EQ(pAnimation->GetLayer(0)->GetValueTriple(0).m_Translation.GetValue(), CVector3<float>(3, 3, 3));
}

TEST(AnimationReader, KeywordsAndEnvelopes)
{
    // The keywords are matched without regard to case. SLERP counts as linear, and a word that is
    // not a key type gives KEY_TYPE_UNKNOWN instead of falling back to a usable one.
    EXPECT_EQ(ParseKeyType("bezier1"), KEY_TYPE_BEZIER1);
    EXPECT_EQ(ParseKeyType("BEZIER2"), KEY_TYPE_BEZIER2);
    EXPECT_EQ(ParseKeyType("Hermite"), KEY_TYPE_HERMITE);
    EXPECT_EQ(ParseKeyType("SLERP"), KEY_TYPE_LINEAR);
    EXPECT_EQ(ParseKeyType("stepped"), KEY_TYPE_STEPPED);
    EXPECT_EQ(ParseKeyType("tcb"), KEY_TYPE_TCB);
    EXPECT_EQ(ParseKeyType("Cubic"), KEY_TYPE_UNKNOWN);
    EXPECT_EQ(ParseChannelType("CUSTOM"), CHANNEL_CUSTOM);
    EXPECT_EQ(ParseChannelType("color"), CHANNEL_COLOR);
    // The position channel is spelled Translation in scripts; a word that is no channel, such as
    // this one, gives CHANNEL_PROPERTY.
    EXPECT_EQ(ParseChannelType("Position"), CHANNEL_PROPERTY);
    // The same dotted form is accepted for Fade2, in lower case too, and refused for Material, so
    // the part before the dot decides.
    EXPECT_TRUE(IsContentParameterName("fade2.strength"));
    EXPECT_FALSE(IsContentParameterName("Material.Color"));

    CTempFolder folder;
    CScript script;
    // The keys stand in the order 1, 0, 3 by time, to show that the reader sorts them; the second
    // envelope has neither keys nor behaviours.
    script.LoadFile(folder
                        .Write("e.script", "Envelope e\n{\nbehaviour_pre = 1\nbehaviour_post = 2\n"
                                           "key h\n{\nspan_type = Hermite\ntime = 1\nvalue = 2\nincoming_tangent = 0.5\n"
                                           "outgoing_tangent = 0.25\n}\n"
                                           "key t\n{\nspan_type = TCB\ntime = 0\nvalue = 1\ntension = 0.1\ncontinuity = 0.2\n"
                                           "bias = 0.3\n}\n"
                                           "key z\n{\nspan_type = Curvy\ntime = 3\nvalue = 7\n}\n}\n"
                                           "Envelope bare\n{\n}\n")
                        .string());
    std::unique_ptr<CEnvelope> envelope(ReadEnvelope(*script.GetEntity("Envelope", 0)));
    // The behaviour is stored as the character of the script's text: "1" gives '1', which is 49
    // and not the number 1.
    EXPECT_EQ(envelope->GetPreBehaviour(), '1');
    EXPECT_EQ(envelope->GetPostBehaviour(), '2');
    ASSERT_EQ(envelope->GetKeyCount(), 3u);
    // The key at time 0 was second in the script and is first here.
    EXPECT_EQ(envelope->GetKey(0)->GetType(), KEY_TYPE_TCB);
    EXPECT_FLOAT_EQ(envelope->GetKey(0)->GetBias(), 0.3f);
    EXPECT_EQ(envelope->GetKey(1)->GetType(), KEY_TYPE_HERMITE);
    EXPECT_FLOAT_EQ(envelope->GetKey(1)->GetOutgoingTangent(), 0.25f);
    // A key of an unknown type is kept with its time and not dropped, so the key count still
    // matches the script.
    EXPECT_EQ(envelope->GetKey(2)->GetType(), KEY_TYPE_UNKNOWN);
    EXPECT_EQ(envelope->GetKey(2)->GetTime(), 3.0);

    // An envelope without any lines gives an empty object, not null.
    std::unique_ptr<CEnvelope> bare(ReadEnvelope(*script.GetEntity("Envelope", 1)));
    // -128 stands for a behaviour the script did not give. It is negative and so cannot be
    // mistaken for a digit's character code.
    EXPECT_EQ(bare->GetPreBehaviour(), -128);
    EXPECT_EQ(bare->GetPostBehaviour(), -128);
    EXPECT_EQ(bare->GetKeyCount(), 0u);
}

TEST(AnimationReader, DescriptionsRecordWhatTheScriptSaid)
{
    CTempFolder folder;
    CScript script;
    // No scene or engine is needed: a description takes only what the text says and looks up no
    // objects. The bezier2 key at 0.5 and the linear one at 3 set the time range checked further
    // down.
    script.LoadFile(folder
                        .Write("a.script",
                               "ANIMATION Walk\n{\nDuration = 2\nAnimationLayer L\n{\nAnimationTrackBinding b\n{\n"
                               "Weight = 0.5\nChannelType = Scale\nProperty = P\n"
                               "VariableDriver e\n{\nType = Envelope\nEnvelope e\n{\nbehavior_pre = 1\n"
                               "behaviour_post = 1\nkey a\n{\nspan_type = bezier2\ntime = 0.5\nvalue = 1\nweight_in = 2\n}\n"
                               "key b\n{\nspan_type = Linear\ntime = 3\nvalue = 1\n}\n}\n}\n"
                               "VariableDriver c\n{\nType = Cosinus\nOmega = 4\n}\n"
                               "VariableDriver u\n{\nType = Other\n}\n}\n}\n}\n"
                               "ANIMATION_PLAYBACK_STATE Play\n{\nAnimation = Walk\n}\n")
                        .string());
    SAnimationData record;
    RecordAnimationDescription(*script.GetEntity("ANIMATION"), record);
    EXPECT_EQ(record.m_strName, "Walk");
    ASSERT_EQ(record.m_Layers.size(), 1u);
    ASSERT_EQ(record.m_Layers[0].m_Bindings.size(), 1u);
    const SAnimationBindingData& binding = record.m_Layers[0].m_Bindings[0];
    // Channel and property are recorded side by side, both as written in the script.
    EXPECT_EQ(binding.m_strProperty, "P");
    EXPECT_EQ(binding.m_iChannel, CHANNEL_SCALE);
    EXPECT_EQ(binding.m_fWeight, 0.5f);
    ASSERT_EQ(binding.m_Drivers.size(), 3u);
    // The drivers are held through a base pointer, so the cast is what proves which type the
    // reader chose.
    const auto* pEnvelope = dynamic_cast<const SEnvelopeVariableDriverData*>(binding.m_Drivers[0].get());
    ASSERT_NE(pEnvelope, nullptr);
    // The description reads the "behavior" spelling.
    EXPECT_EQ(pEnvelope->m_Envelope.m_iPreBehaviour, '1');
    // The script spells this line behaviour_post, with a "u", so the value stays at -128, the mark
    // for not given.
    EXPECT_EQ(pEnvelope->m_Envelope.m_iPostBehaviour, -128);
    ASSERT_EQ(pEnvelope->m_Envelope.m_Keys.GetCount(), 2u);
    const auto* pBezier = dynamic_cast<const SKeyDataBezier2*>(pEnvelope->m_Envelope.m_Keys.Get(0));
    ASSERT_NE(pBezier, nullptr);
    EXPECT_EQ(pBezier->m_fWeightIn, 2.0f);
    // The range runs from the envelope's first key to its last, 0.5 to 3. It is not cut at the
    // animation's duration of 2.
    EXPECT_EQ(binding.m_TimeRange.m_dMin, 0.5);
    EXPECT_EQ(binding.m_TimeRange.m_dMax, 3.0);
    const auto* pCosinus = dynamic_cast<const SCosinusVariableDriverData*>(binding.m_Drivers[1].get());
    ASSERT_NE(pCosinus, nullptr);
    // Omega comes from the script; the amplitude of 1 is the default for a line that is left out.
    EXPECT_EQ(pCosinus->m_dOmega, 4.0);
    EXPECT_EQ(pCosinus->m_dAmplitude, 1.0);
    // The unknown type keeps its place as a null, so an index in this list still matches the
    // component it would drive.
    EXPECT_EQ(binding.m_Drivers[2], nullptr);

    SAnimationPlaybackState state;
    // Only the animation's name is copied; nothing checks that such an animation exists.
    ReadAnimationPlaybackStateDescription(*script.GetEntity("ANIMATION_PLAYBACK_STATE"), state);
    EXPECT_EQ(state.m_strName, "Play");
    EXPECT_EQ(state.m_strAnimationName, "Walk");
}

TEST_F(AnimationScene, LoadersReadFilesRecordAndFileThePlaybackState)
{
    SContentDesc desc;
    // The script opens with a comment line, which the parser has to skip before it reaches the
    // entity.
    const std::string strAnimation =
        m_Folder.Write("Walk.script", "// walk\nANIMATION Walk\n{\nDuration = 3\n}\n").string();
    // The null package reader makes the loader open the loose file, so the key can stay empty.
    CAnimation* pAnimation = LoadAnimation(m_pScene.get(), &desc, strAnimation, std::string(), nullptr);
    ASSERT_NE(pAnimation, nullptr);
    // LoadAnimation records the description but leaves the filing to its caller. The animation
    // must be in the scene before the state below is loaded, because the state finds it there by
    // name.
    m_pScene->AddAnimation(pAnimation);
    ASSERT_EQ(desc.m_Animations.GetCount(), 1u);
    EXPECT_EQ(desc.m_Animations.Get(0)->m_strName, "Walk");

    const std::string strState =
        m_Folder.Write("Play.script", "ANIMATION_PLAYBACK_STATE Play\n{\nAnimation = walk\n}\n").string();
    CAnimationPlaybackState* pState = LoadAnimationPlaybackState(m_pScene.get(), &desc, strState, std::string(), nullptr);
    ASSERT_NE(pState, nullptr);
    // No add was needed: this loader files the state in the scene itself. The lookup ignores case.
    EXPECT_EQ(m_pScene->FindAnimationPlaybackState("PLAY"), pState);
    // The script says "walk" and the animation is called "Walk", so this name is matched without
    // regard to case as well.
    EXPECT_EQ(pState->GetAnimation(), pAnimation);
    // Binding also carried the animation's duration over to the counter as its upper limit.
    EXPECT_EQ(pState->GetCounter().GetMaximum(), 3.0);
    ASSERT_EQ(desc.m_AnimationPlaybackStates.GetCount(), 1u);
    // The description keeps the script's own spelling and not the name of the animation that was
    // found.
    EXPECT_EQ(desc.m_AnimationPlaybackStates.Get(0)->m_strAnimationName, "walk");

    // A state whose animation is not there stays unbound and evaluates nothing.
    const std::string strLost =
        m_Folder.Write("Lost.script", "ANIMATION_PLAYBACK_STATE Lost\n{\nAnimation = Run\n}\n").string();
    // A missing animation does not make the load fail: the state is still made, recorded and
    // filed, which the counts of 2 at the end include.
    CAnimationPlaybackState* pLost = LoadAnimationPlaybackState(m_pScene.get(), &desc, strLost, std::string(), nullptr);
    ASSERT_NE(pLost, nullptr);
    EXPECT_EQ(pLost->GetAnimation(), nullptr);
    // Both calls have to pass over the null animation without touching it.
    pLost->Evaluate(1.0);
    pLost->ApplyToObjects();

    // Missing files and scripts without the entity make nothing.
    EXPECT_EQ(LoadAnimation(m_pScene.get(), &desc, m_Folder.GetRoot() + "none.script", std::string(), nullptr), nullptr);
    // This file exists and loads, but it holds an ANIMATION entity and no playback state.
    EXPECT_EQ(LoadAnimationPlaybackState(m_pScene.get(), &desc, strAnimation, std::string(), nullptr), nullptr);
    // The failed loads left no empty records behind: one animation, and the two states Play and
    // Lost.
    EXPECT_EQ(desc.m_Animations.GetCount(), 1u);
    EXPECT_EQ(desc.m_AnimationPlaybackStates.GetCount(), 2u);
    EXPECT_EQ(m_pScene->GetAnimationPlaybackStates().GetCount(), 2u);
}

} // namespace
