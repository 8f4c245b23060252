/*
 * Builds a Recast/Detour navigation mesh from a flat rectangle with boxes on it, then answers path
 * queries against it. Building turns the shapes into triangles, the triangles into voxels, the
 * voxels into regions, outlines and polygons, and those into one tile that the mesh takes over. A
 * query snaps both ends to polygons, searches for a chain of polygons between them and pulls a
 * line through it. Queries need a build that returned true, and they share scratch buffers, so one
 * instance answers one at a time.
 */
#include "bench/nav/ReferenceNav.h"

#include <cmath>
#include <cstring>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace {
// A longer route is cut to its first 256 polygons; the last of them is then not the end polygon,
// so FindPath returns false.
constexpr int kMaxCorridor = 256;
constexpr int kMaxCorners = 256;
}  // namespace

// The query keeps a pointer to the mesh, so it is freed first. Both free functions accept null,
// which covers a Library that was never built.
struct ReferenceNav::Library {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    dtPolyRef corridor[kMaxCorridor];
    float corners[kMaxCorners * 3];
    ~Library() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

ReferenceNav::ReferenceNav() : library_(std::make_unique<Library>()) {}
ReferenceNav::~ReferenceNav() = default;

bool ReferenceNav::Build(glm::vec2 groundSize, const std::vector<ReferenceBox>& boxes, const ReferenceSettings& settings) {
    // The triangles: the ground (walkable), each box's top and sides (not walkable, so they only
    // block). A box reaches a little below the ground so its foot closes on it.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    auto vertex = [&](float x, float y, float z) {
        verts.insert(verts.end(), {x, y, z});
        return static_cast<int>(verts.size() / 3 - 1);
    };
    auto triangle = [&](int a, int b, int c, unsigned char area) {
        tris.insert(tris.end(), {a, b, c});
        areas.push_back(area);
    };
    const glm::vec2 half = 0.5f * groundSize;
    {
        const int a = vertex(-half.x, 0, -half.y), b = vertex(half.x, 0, -half.y);
        const int c = vertex(half.x, 0, half.y), d = vertex(-half.x, 0, half.y);
        triangle(a, c, b, RC_WALKABLE_AREA);  // wound so the normal points up
        triangle(a, d, c, RC_WALKABLE_AREA);
    }
    for (const ReferenceBox& box : boxes) {
        int low[4], high[4];
        for (int i = 0; i < 4; ++i) {
            low[i] = vertex(box.corners[i].x, -0.2f, box.corners[i].y);
            high[i] = vertex(box.corners[i].x, box.height, box.corners[i].y);
        }
        triangle(high[0], high[1], high[2], RC_NULL_AREA);
        triangle(high[0], high[2], high[3], RC_NULL_AREA);
        // Each side is the quad between corner i and the next one, split in two; the modulo closes
        // the ring, so side 3 joins corners 3 and 0.
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            triangle(low[i], low[j], high[j], RC_NULL_AREA);
            triangle(low[i], high[j], high[i], RC_NULL_AREA);
        }
    }

    rcConfig config;
    std::memset(&config, 0, sizeof config);
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = 45.0f;
    // Recast takes height, climb and radius in whole cells. Height rounds up and climb rounds
    // down, so rounding never favours the agent: with 0.1 cells, a height of 2.0 gives 20 and a
    // climb of 0.4 gives 4.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(0.4f / config.ch));
    // The small subtraction keeps a quotient that float error lifts just above a whole number from
    // costing an extra cell: 0.4 / 0.2 gives 2, while 0.5 / 0.2 still rounds up to 3.
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs - 1e-4f));
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Region areas count cells, so at a cell size of 0.2 these 64 cells cover 2.56 square units.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = 6.0f * config.cs;
    config.detailSampleMaxError = 1.0f * config.ch;
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    rcContext context(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    bool ok = rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs, config.ch) &&
              rcRasterizeTriangles(&context, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                                   static_cast<int>(areas.size()), *solid, config.walkableClimb);
    if (ok) {
        rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
        rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
        // Boxes are hollow shells, so the ground inside them is rasterized as walkable too. This
        // filter clears it wherever the box top hangs lower than the agent's height.
        rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);
        // The order matters: eroding grows the boxes by the agent's radius before regions are cut,
        // and the regions are grown from the distance field.
        ok = rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact) &&
             rcErodeWalkableArea(&context, config.walkableRadius, *compact) && rcBuildDistanceField(&context, *compact) &&
             rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea) &&
             rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) &&
             rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polys) &&
             rcBuildPolyMeshDetail(&context, *polys, *compact, config.detailSampleDist, config.detailSampleMaxError, *detail);
    }
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (ok) {
        // rcBuildPolyMesh leaves the flags at zero, which a default dtQueryFilter rejects.
        for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = 1;  // the query's filter takes flagged polygons
        polygons_ = polys->npolys;
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof params);
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = polys->nvp;
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
        // Detour takes these in world units, not cells. The climb is converted back from its
        // rounded cell count, so it matches what the voxel filters used.
        params.walkableHeight = settings.agentHeight;
        params.walkableRadius = settings.agentRadius;
        params.walkableClimb = static_cast<float>(config.walkableClimb) * config.ch;
        rcVcopy(params.bmin, polys->bmin);
        rcVcopy(params.bmax, polys->bmax);
        params.cs = config.cs;
        params.ch = config.ch;
        params.buildBvTree = true;
        ok = dtCreateNavMeshData(&params, &data, &dataSize);
    }
    // Reached on success and failure alike; the tile data is a separate copy, so nothing below
    // needs these.
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
    if (!ok) return false;

    // Replaced only now, so a build that failed above leaves the previous mesh in place.
    library_ = std::make_unique<Library>();
    library_->mesh = dtAllocNavMesh();
    // The flag hands the data to the mesh, which frees it with the tile. When init fails the data
    // is still ours, hence the dtFree.
    if (dtStatusFailed(library_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    library_->query = dtAllocNavMeshQuery();
    return dtStatusSucceed(library_->query->init(library_->mesh, settings.maxNodes));
}

bool ReferenceNav::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    corners.clear();
    Library& l = *library_;
    // Half sizes: the search box reaches 1 unit each way along every axis.
    const float extents[3] = {1.0f, 1.0f, 1.0f};
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startPoly = 0, endPoly = 0;
    float startOn[3], endOn[3];
    l.query->findNearestPoly(start, extents, &l.filter, &startPoly, startOn);
    l.query->findNearestPoly(end, extents, &l.filter, &endPoly, endOn);
    if (startPoly == 0 || endPoly == 0) return false;
    int corridor = 0;
    const dtStatus status = l.query->findPath(startPoly, endPoly, startOn, endOn, &l.filter, l.corridor, &corridor, kMaxCorridor);
    if (dtStatusFailed(status) || corridor == 0) return false;
    int count = 0;
    // The line includes both ends, so an unobstructed path gives two corners.
    l.query->findStraightPath(startOn, endOn, l.corridor, corridor, l.corners, nullptr, nullptr, &count, kMaxCorners);
    for (int i = 0; i < count; ++i) corners.emplace_back(l.corners[3 * i], l.corners[3 * i + 1], l.corners[3 * i + 2]);
    // A partial path leads to the polygon closest to the goal that the search reached; its corners
    // stay filled in although the result is false.
    return (status & DT_PARTIAL_RESULT) == 0 && l.corridor[corridor - 1] == endPoly;
}
