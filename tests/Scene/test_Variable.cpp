#include "Assets/kv_Asset.h"
#include "Scene/kv_ConstVariableDriver.h"
#include "Scene/kv_Variable.h"
#include "Scene/kv_VariableType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvane;

namespace {

struct SVariableCase
{
    const char* m_szName;
    std::function<IVariable*()> m_Make;
    int m_iType;
    uint32_t m_uiComponents;
    uint32_t m_uiBytes;
    std::vector<float> m_InitialFloats; // empty for the integer
};

void PrintTo(const SVariableCase& c, std::ostream* pStream)
{
    *pStream << c.m_szName;
}

std::vector<float> Identity()
{
    std::vector<float> values(16, 0.0f);
    for (int i = 0; i < 4; ++i)
        values[i * 5] = 1.0f;
    return values;
}

const SVariableCase VARIABLE_CASES[] = {
    {"Float", [] { return new CVariableFloat(); }, 1, 1, 4, {0.0f}},
    {"Float2", [] { return new CVariableFloat2(); }, 2, 2, 8, {0.0f, 0.0f}},
    {"Float3", [] { return new CVariableFloat3(); }, 3, 3, 12, {0.0f, 0.0f, 0.0f}},
    {"Float4", [] { return new CVariableFloat4(); }, 4, 4, 16, {0.0f, 0.0f, 0.0f, 0.0f}},
    {"Float4x4", [] { return new CVariableFloat4x4(); }, 5, 16, 64, Identity()},
    {"Integer", [] { return new CVariableInteger(); }, 6, 1, 4, {}},
};

class VariableTypes : public ::testing::TestWithParam<SVariableCase>
{
};

TEST_P(VariableTypes, ShapeAndInitialValue)
{
    const SVariableCase& c = GetParam();
    std::unique_ptr<IVariable> pVariable(c.m_Make());
    EXPECT_EQ(c.m_iType, pVariable->GetType());
    EXPECT_EQ(c.m_uiComponents, pVariable->GetComponentCount());
    EXPECT_EQ(c.m_uiBytes, pVariable->GetByteSize());
    EXPECT_EQ(c.m_uiBytes, GetVariableTypeSize(pVariable->GetType()));
    ASSERT_NE(nullptr, pVariable->GetValuePtr());
    if (c.m_InitialFloats.empty())
    {
        int iValue = -1;
        std::memcpy(&iValue, pVariable->GetValuePtr(), sizeof(iValue));
        EXPECT_EQ(0, iValue);
    }
    else
    {
        std::vector<float> values(c.m_uiComponents);
        std::memcpy(values.data(), pVariable->GetValuePtr(), c.m_uiBytes);
        EXPECT_EQ(c.m_InitialFloats, values);
    }
    // Every variable is an asset of the variable kind.
    auto* pAsset = dynamic_cast<CAsset*>(pVariable.get());
    ASSERT_NE(nullptr, pAsset);
    EXPECT_EQ(ASSET_KIND_VARIABLE, pAsset->GetKind());
    EXPECT_EQ("undefined_filename", pAsset->GetFileName());
}

TEST_P(VariableTypes, ValuePointerIsWhereTheSettersWrite)
{
    const SVariableCase& c = GetParam();
    std::unique_ptr<IVariable> pVariable(c.m_Make());
    std::vector<uint8_t> bytes(c.m_uiBytes);
    for (uint32_t i = 0; i < c.m_uiBytes; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);

    if (auto* p = dynamic_cast<CVariableFloat*>(pVariable.get()))
    {
        p->SetValue(2.5f);
        EXPECT_EQ(2.5f, p->GetValue());
        EXPECT_EQ(2.5f, *static_cast<const float*>(p->GetValuePtr()));
    }
    else if (auto* p2 = dynamic_cast<CVariableFloat2*>(pVariable.get()))
    {
        p2->SetValue(SFloat2{1.0f, -2.0f});
        const float* pValues = static_cast<const float*>(p2->GetValuePtr());
        EXPECT_EQ(1.0f, pValues[0]);
        EXPECT_EQ(-2.0f, pValues[1]);
        EXPECT_EQ(-2.0f, p2->GetValue().y);
    }
    else if (auto* p3 = dynamic_cast<CVariableFloat3*>(pVariable.get()))
    {
        p3->SetValue(CVector3<float>(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(3.0f, static_cast<const float*>(p3->GetValuePtr())[2]);
        CVector3<float> out;
        p3->GetValue(out);
        EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), out);
    }
    else if (auto* p4 = dynamic_cast<CVariableFloat4*>(pVariable.get()))
    {
        p4->SetValue(1.0f, 2.0f, 3.0f, 4.0f);
        EXPECT_EQ(4.0f, static_cast<const float*>(p4->GetValuePtr())[3]);
        EXPECT_EQ(4.0f, p4->GetValue().w);
    }
    else if (auto* pMatrix = dynamic_cast<CVariableFloat4x4*>(pVariable.get()))
    {
        float values[16];
        for (int i = 0; i < 16; ++i)
            values[i] = static_cast<float>(i);
        pMatrix->SetValue(values);
        // Row after row: element (1, 2) is the seventh value.
        EXPECT_EQ(6.0f, pMatrix->GetValue().m[1][2]);
        EXPECT_EQ(0, std::memcmp(values, pMatrix->GetValuePtr(), sizeof(values)));
    }
    else if (auto* pInteger = dynamic_cast<CVariableInteger*>(pVariable.get()))
    {
        pInteger->SetValue(-42);
        EXPECT_EQ(-42, pInteger->GetValue());
        EXPECT_EQ(-42, *static_cast<const int*>(pInteger->GetValuePtr()));
    }
    else
        FAIL() << "unexpected class";
}

INSTANTIATE_TEST_SUITE_P(AllTypes, VariableTypes, ::testing::ValuesIn(VARIABLE_CASES),
                         [](const ::testing::TestParamInfo<SVariableCase>& info) { return std::string(info.param.m_szName); });

TEST(VariableTypeKeywords, ParseAndSize)
{
    struct SRow
    {
        const char* m_szKeyword;
        int m_iType;
        uint32_t m_uiBytes;
    };
    const SRow rows[] = {
        {"FLOAT", 1, 4},     {"float2", 2, 8},   {"Float3", 3, 12}, {"FLOAT4", 4, 16}, {"float4x4", 5, 64},
        {"INT", 6, 4},       {"integer", 6, 4},  {"FLOAT5", 0, 0},  {"", 0, 0},        {"FLOAT ", 0, 0},
        {"DOUBLE", 0, 0},    {"MATRIX", 0, 0},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.m_szKeyword);
        EXPECT_EQ(row.m_iType, ParseVariableType(row.m_szKeyword));
        EXPECT_EQ(row.m_uiBytes, GetVariableTypeSize(ParseVariableType(row.m_szKeyword)));
    }
    EXPECT_EQ(0u, GetVariableTypeSize(7));
    EXPECT_EQ(0u, GetVariableTypeSize(-1));
}

TEST(VariableNames, NameIsKeptInTheAssetPartToo)
{
    CVariableFloat variable(0.78f);
    EXPECT_EQ(0.78f, variable.GetValue());
    EXPECT_EQ("_NONAME_", variable.GetName());
    variable.SetName("Fov");
    EXPECT_EQ("Fov", variable.GetName());
    EXPECT_EQ("Fov", static_cast<const CAsset&>(variable).GetName());
    EXPECT_TRUE(variable.HasName("FOV"));
}

// A Float3 with drivers and every part filled in, as the copy tests need it.
std::unique_ptr<CVariableFloat3> MakeFilledFloat3(CGraphNode* pLink)
{
    auto pVariable = std::make_unique<CVariableFloat3>(1.0f, 2.0f, 3.0f);
    pVariable->SetName("Position");
    pVariable->SetFileName("Objects3D.script");
    pVariable->SetFilePath("Content\\Objects3D.script");
    pVariable->AddInputName("Time");
    pVariable->GetInputNodes().Add(pLink);
    pVariable->SetValueText("@TIME");
    pVariable->SetSecondText("second");
    pVariable->SetType(VARIABLE_TYPE_FLOAT3);
    pVariable->SetDriver(0, new CConstVariableDriver(5.0f));
    pVariable->SetDriver(2, new CConstVariableDriver(6.0f));
    return pVariable;
}

void ExpectSameExceptDrivers(const CVariableFloat3& source, const CVariableFloat3& copy, CGraphNode* pLink)
{
    EXPECT_EQ("Position", copy.GetName());
    EXPECT_EQ("Position", static_cast<const CAsset&>(copy).GetName());
    EXPECT_EQ("Objects3D.script", copy.GetFileName());
    EXPECT_EQ("Content\\Objects3D.script", copy.GetFilePath());
    EXPECT_EQ(ASSET_KIND_VARIABLE, copy.GetKind());
    ASSERT_EQ(1u, copy.GetInputNames().GetCount());
    EXPECT_EQ("Time", copy.GetInputNames().Get(0));
    ASSERT_EQ(1u, copy.GetInputNodes().GetCount());
    EXPECT_EQ(pLink, copy.GetInputNodes().Get(0));
    EXPECT_EQ(source.GetValue(), copy.GetValue());
    EXPECT_EQ("@TIME", copy.GetValueText());
    EXPECT_EQ("second", copy.GetSecondText());
    EXPECT_EQ(VARIABLE_TYPE_FLOAT3, copy.GetType());
}

TEST(VariableFloat3Copy, CopyTakesEverythingButTheDrivers)
{
    CGraphNode link;
    std::unique_ptr<CVariableFloat3> pSource = MakeFilledFloat3(&link);
    {
        CVariableFloat3 copy(*pSource);
        ExpectSameExceptDrivers(*pSource, copy, &link);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(nullptr, copy.GetDriver(i));
    }
    // The copy is gone; the source still owns working drivers (a shared driver
    // would have been deleted with the copy).
    ASSERT_NE(nullptr, pSource->GetDriver(0));
    EXPECT_EQ(5.0f, pSource->GetDriver(0)->Evaluate());
}

TEST(VariableFloat3Copy, AssignmentKeepsTheTargetsOwnDrivers)
{
    CGraphNode link;
    std::unique_ptr<CVariableFloat3> pSource = MakeFilledFloat3(&link);
    CVariableFloat3 target;
    auto* pOwnDriver = new CConstVariableDriver(9.0f);
    target.SetDriver(1, pOwnDriver);
    target = *pSource;
    ExpectSameExceptDrivers(*pSource, target, &link);
    EXPECT_EQ(nullptr, target.GetDriver(0));
    EXPECT_EQ(pOwnDriver, target.GetDriver(1));
    EXPECT_NE(pSource->GetDriver(0), target.GetDriver(0));
}

TEST(VariableFloat3Copy, MovingHandsTheDriversOver)
{
    CGraphNode link;
    std::unique_ptr<CVariableFloat3> pSource = MakeFilledFloat3(&link);
    CVariableDriver* pDriver = pSource->GetDriver(0);
    CVariableFloat3 moved(std::move(*pSource));
    EXPECT_EQ(pDriver, moved.GetDriver(0));
    EXPECT_EQ(nullptr, pSource->GetDriver(0));

    // Value triples live in vectors that grow; growth must not lose or share drivers.
    std::vector<CVariableFloat3> triples;
    triples.emplace_back();
    triples[0].SetDriver(0, new CConstVariableDriver(1.0f));
    for (int i = 0; i < 20; ++i)
        triples.emplace_back();
    ASSERT_NE(nullptr, triples[0].GetDriver(0));
    EXPECT_EQ(1.0f, triples[0].GetDriver(0)->Evaluate());
}

TEST(VariableFloat3Copy, CopyValueTakesOnlyTheValue)
{
    CVariableFloat3 source(1.0f, 2.0f, 3.0f);
    source.SetName("A");
    CVariableFloat3 target;
    target.SetName("B");
    target.CopyValue(source);
    EXPECT_EQ(CVector3<float>(1.0f, 2.0f, 3.0f), target.GetValue());
    EXPECT_EQ("B", target.GetName());
}

TEST(VariableDrivers, SlotsOwnTheirDrivers)
{
    CVariableFloat4 variable;
    variable.SetDriver(3, new CConstVariableDriver(1.0f));
    variable.SetDriver(3, new CConstVariableDriver(2.0f)); // the first one is deleted
    EXPECT_EQ(2.0f, variable.GetDriver(3)->Evaluate());
    variable.SetDriver(4, new CConstVariableDriver(3.0f)); // no such component: not kept
    EXPECT_EQ(nullptr, variable.GetDriver(4));
    variable.SetComponent(1, 7.0f);
    variable.SetComponent(9, 8.0f);
    EXPECT_EQ(7.0f, variable.GetValue().y);
    EXPECT_EQ(0.0f, variable.GetComponent(9));
}

} // namespace
