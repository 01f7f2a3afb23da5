#pragma once

#include <string>

namespace Korvane
{
    class CAssetsManager;
    class CEntity;
    class CGeometry;
    class CNamed;
    class CPakReader;
    struct SAssetReadContext;
    struct SGeometryStyle;

    // The first VERTEX_INFO child of the entity: DIFFUSE and NORMAL (false when
    // absent) and UV (true when absent). Without one, the same defaults.
    void ReadVertexInfo(const CEntity* pEntity, SGeometryStyle& style);

    // Reads a "GEOMETRY" entity by its TYPE: COMPLEX (Vertices and Polygons),
    // TREE or GEOMETRY_TREE (the output of the named geometry tree), or one of
    // the builders' shapes (CYLINDER, SPHERE, TORUS, OCTAHEDRON, CUBE, STARTUBE
    // or STAR_TUBE, QUAD, TRIANGLE). The geometry is uploaded, filed in the
    // manager (when given) and named after the entity. Null, with nothing
    // filed, for a null entity, an unknown TYPE, a tree without output or a
    // shape the builder refuses.
    CGeometry* ReadGeometry(const CEntity* pEntity, CAssetsManager* pManager);

    // Opens the script (from the package entry of the key when a package reader
    // is given, else the loose file) and reads its first "GEOMETRY" entity.
    CGeometry* LoadGeometry(const std::string& strLoosePath, CAssetsManager* pManager, const std::string& strKey,
                            CPakReader* pPakReader);

    // The "GEOMETRY" slot of the asset readers; the reader files the geometry.
    CNamed* ReadGeometryAsset(const SAssetReadContext& context);
    void RegisterGeometryReader();
}
