/*
 * Checks the starting values and the ownership rules of the content description records. Values
 * are compared directly, while ownership shows only under a leak checker: the tests allocate
 * records with new, hand them to a collector or an object description, and do not delete them. The
 * records live on the stack of each test, except for the default object in the last one, which is
 * shared.
 */
#include "Assets/kv_ContentDesc.h"

#include "Assets/kv_Object3DData.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace Korvane;

namespace {

TEST(ContentDesc, AFreshAnimationRangeIsEmptyAndGrowsFromTheFirstValue)
{
    SContentDesc desc;
    // AddAnimationData creates the record and files it in m_Animations in one step. The pointer it
    // returns is the stored one, so the caller fills it in but must not delete it.
    SAnimationData* pData = desc.AddAnimationData();
    ASSERT_NE(pData, nullptr);
    ASSERT_EQ(desc.m_Animations.GetCount(), 1u);
    EXPECT_EQ(desc.m_Animations.Get(0), pData);
    EXPECT_TRUE(pData->m_TimeRange.IsEmpty());
    // An empty range is kept inverted, with its minimum above its maximum, so the first value can
    // become both ends.
    EXPECT_GT(pData->m_TimeRange.m_dMin, pData->m_TimeRange.m_dMax);

    // Times before zero: an empty maximum of FLT_MIN would stay above them.
    pData->m_TimeRange.Include(-2.0);
    // The first value has set both ends to -2.0. This one lies above the maximum and moves only
    // that end, leaving -2.0 to -0.5.
    pData->m_TimeRange.Include(-0.5);
    EXPECT_FALSE(pData->m_TimeRange.IsEmpty());
    EXPECT_DOUBLE_EQ(pData->m_TimeRange.m_dMin, -2.0);
    EXPECT_DOUBLE_EQ(pData->m_TimeRange.m_dMax, -0.5);
}

TEST(ContentDesc, AMaterialDescriptionStartsWhiteWithAnEmptyRange)
{
    SMaterialDesc desc;
    EXPECT_FLOAT_EQ(desc.m_Color.m_fRed, 1.0f);
    EXPECT_FLOAT_EQ(desc.m_Color.m_fGreen, 1.0f);
    EXPECT_FLOAT_EQ(desc.m_Color.m_fBlue, 1.0f);
    EXPECT_TRUE(desc.m_Range.IsEmpty());
    for (const SMaterialDesc::STextureSlot& slot : desc.m_TextureSlots)
    {
        // Starting at -1 keeps an unfilled slot from looking like one that names index 0.
        EXPECT_EQ(slot.m_iIndex, -1);
        EXPECT_EQ(slot.m_pTexture, nullptr);
    }
}

TEST(ContentDesc, TheCollectorDeletesEveryRecordOfEveryList)
{
    // Run under the leak checker: every record below must go with the collector.
    SContentDesc desc;
    desc.m_Textures.Add(new STexture2DDesc());
    desc.m_Cameras.Add(new SCameraAssetDesc());
    desc.m_Lights.Add(new SLightAssetDesc());
    desc.m_Meshes.Add(new SMeshData());
    // This branch is nested: the subset holds a surface, whose material holds a texture
    // description. Deleting the subset therefore has to reach two levels down.
    SSubsetDesc* pSubset = new SSubsetDesc();
    SSurfaceDesc* pSurface = new SSurfaceDesc();
    pSurface->m_Material.m_TextureDescs.Add(new STexture2DDesc());
    pSubset->m_Surfaces.Add(pSurface);
    desc.m_Subsets.Add(pSubset);
    desc.m_AnimationPlaybackStates.Add(new SAnimationPlaybackState());
    desc.AddAnimationData()->m_Layers.resize(2);
    SObject3DData* pObject = new SObject3DData();
    pObject->SetParticleStateComponentData(new SParticleStateComponentData());
    pObject->m_LightComponents.Add(new SLightComponent());
    desc.m_Objects.Add(pObject);
    desc.m_Sounds.Add(new SSoundDesc());
    desc.m_Videos.Add(new SVideoDesc());
    desc.m_TextureImages.Add(new STextureImage());
    SSequenceData* pSequence = new SSequenceData();
    pSequence->m_Sections.push_back({"Intro", 0.0, 4.0, true});
    pSequence->m_Tracks.resize(1);
    desc.m_Sequences.Add(pSequence);
    // Twenty more join the texture added at the top, which gives the 21 below. The list has to
    // keep its earlier pointers while it grows.
    for (int i = 0; i < 20; ++i)
        desc.m_Textures.Add(new STexture2DDesc());
    EXPECT_EQ(desc.m_Textures.GetCount(), 21u);
}

TEST(ContentDesc, AnObjectDescriptionOwnsItsParticleStateData)
{
    SObject3DData data;
    EXPECT_TRUE(data.m_JsonValue0.is_null());
    EXPECT_TRUE(data.m_JsonValue1.is_null());
    EXPECT_EQ(data.GetParticleStateComponentData(), nullptr);

    SParticleStateComponentData* pFirst = new SParticleStateComponentData();
    data.SetParticleStateComponentData(pFirst);
    // Setting the record already held must change nothing. A setter that freed the old record
    // first would leave a dangling pointer here, and the read of m_iIndex below would touch freed
    // memory.
    data.SetParticleStateComponentData(pFirst);
    EXPECT_EQ(data.GetParticleStateComponentData(), pFirst);
    EXPECT_EQ(pFirst->m_iIndex, -1);
    // Replacing the record frees the one before; the leak checker sees the rest.
    data.SetParticleStateComponentData(new SParticleStateComponentData());
    EXPECT_NE(data.GetParticleStateComponentData(), nullptr);
}

TEST(ContentDesc, TheDefaultObjectDescriptionHasUnitScaleAndNoIds)
{
    const SObject3DData& data = GetDefaultObject3DData();
    // Both calls give the same address, so callers share one default object instead of receiving
    // copies.
    EXPECT_EQ(&data, &GetDefaultObject3DData());
    EXPECT_EQ(data.m_iId, -1);
    EXPECT_EQ(data.m_vDefaultScale, CVector3<float>(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(data.m_vDefaultRotation, CVector3<float>(0.0f, 0.0f, 0.0f));
    for (const SObject3DData::SReference& reference : data.m_References)
        EXPECT_EQ(reference.m_iId, -1);
}

} // namespace
