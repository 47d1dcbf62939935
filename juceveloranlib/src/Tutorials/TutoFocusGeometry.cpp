/*
 * Turns rectangles into the outlines, dimmed areas, margins and scaled sizes of the tutorial
 * overlay, with free functions that share no state. For outlines, rectangles are first grouped
 * into clusters that overlap or touch; each cluster is then walked clockwise along its border,
 * changing to another rectangle where their edges meet. The result has one closed subpath for each
 * cluster, so holes inside a cluster get no outline.
 */
#include "juceveloranlib/src/Tutorials/TutoFocusGeometry.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::TutoFocusGeometry
{
namespace
{
// The order is clockwise on a screen whose y grows downwards: up the left edge, along the top,
// down the right edge, back along the bottom. WalkCluster relies on it when it turns with
// (direction + 1) % 4.
enum Direction
{
    kUp = 0,
    kRight = 1,
    kDown = 2,
    kLeft = 3,
};

using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

// The corner where an edge walked in this direction ends: up ends at the top left, right at the
// top right, down at the bottom right, left at the bottom left.
Point CornerInDirection(const Rect& r, int direction)
{
    switch (direction)
    {
    case kUp:
        return {r.getX(), r.getY()};
    case kRight:
        return {r.getRight(), r.getY()};
    case kDown:
        return {r.getRight(), r.getBottom()};
    default:
        return {r.getX(), r.getBottom()};
    }
}

// Both ends count, so rectangles that merely share an edge meet as well.
bool Between(int value, int low, int high)
{
    return low <= value && value <= high;
}

// The meeting point with q on the edge from p towards target, and the direction taken on q.
bool Meets(const Rect& r, const Rect& q, Point p, Point target, int direction, Point& meeting, int& next)
{
    switch (direction)
    {
    case kRight:
    {
        const int y = r.getY();
        // q has to span the line of this edge, have its near side within r, and lie ahead of p, so
        // that meetings already passed don't count.
        if (!Between(y, q.getY(), q.getBottom()) || !Between(q.getX(), r.getX(), r.getRight()) ||
            !Between(q.getX(), p.x, target.x))
            return false;
        meeting = {q.getX(), y};
        // Follows q's side upwards if q rises above this edge, else goes on along q's top. With r
        // at 0,10 of size 20x20 and q at 10,0 of size 20x40, walking right from 0,10 meets q at
        // 10,10 and turns up.
        next = q.getY() < y ? kUp : kRight;
        return true;
    }
    case kDown:
    {
        const int x = r.getRight();
        if (!Between(x, q.getX(), q.getRight()) || !Between(q.getY(), r.getY(), r.getBottom()) ||
            !Between(q.getY(), p.y, target.y))
            return false;
        meeting = {x, q.getY()};
        next = q.getRight() > x ? kRight : kDown;
        return true;
    }
    case kLeft:
    {
        const int y = r.getBottom();
        // Walking left, the target has the smaller x, so the bounds are swapped to keep the lower
        // one first.
        if (!Between(y, q.getY(), q.getBottom()) || !Between(q.getRight(), r.getX(), r.getRight()) ||
            !Between(q.getRight(), target.x, p.x))
            return false;
        meeting = {q.getRight(), y};
        next = q.getBottom() > y ? kDown : kLeft;
        return true;
    }
    default:
    {
        const int x = r.getX();
        if (!Between(x, q.getX(), q.getRight()) || !Between(q.getBottom(), r.getY(), r.getBottom()) ||
            !Between(q.getBottom(), target.y, p.y))
            return false;
        meeting = {x, q.getBottom()};
        next = q.getX() < x ? kLeft : kUp;
        return true;
    }
    }
}

// Flood fill: each rectangle without a cluster starts one and draws in its neighbours, then their
// neighbours, until none is left to add.
std::vector<std::vector<Rect>> Clusters(const juce::RectangleList<int>& rectangles)
{
    std::vector<Rect> all(rectangles.begin(), rectangles.end());
    std::vector<int> cluster(all.size(), -1);
    std::vector<std::vector<Rect>> clusters;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if (cluster[i] >= 0)
            continue;
        const int id = static_cast<int>(clusters.size());
        clusters.emplace_back();
        std::vector<std::size_t> pending{i};
        cluster[i] = id;
        while (!pending.empty())
        {
            const std::size_t at = pending.back();
            pending.pop_back();
            for (std::size_t j = 0; j < all.size(); ++j)
                if (cluster[j] < 0 &&
                    (all[at].expanded(1).intersects(all[j]) || all[j].expanded(1).intersects(all[at])))
                {
                    cluster[j] = id;
                    pending.push_back(j);
                }
        }
    }
    // Members keep the list's order.
    for (std::size_t i = 0; i < all.size(); ++i)
        clusters[static_cast<std::size_t>(cluster[i])].push_back(all[i]);
    return clusters;
}

void WalkCluster(const std::vector<Rect>& cluster, juce::Path& path)
{
    std::size_t start = 0;
    // Starts on a leftmost rectangle, going up its left edge; among equals the strict comparison
    // keeps the first in the list.
    for (std::size_t i = 1; i < cluster.size(); ++i)
        if (cluster[i].getX() < cluster[start].getX())
            start = i;
    std::size_t on = start;
    Point p{cluster[on].getX(), cluster[on].getBottom()};
    const Point origin = p;
    int direction = kUp;
    path.startNewSubPath(p.toFloat());
    // Every edge of every rectangle is walked at most once on a sound outline.
    const std::size_t limit = 8 * cluster.size() + 8;
    for (std::size_t step = 0; step < limit; ++step)
    {
        const Rect& r = cluster[on];
        Point target = CornerInDirection(r, direction);
        int next = (direction + 1) % 4;
        std::size_t nextOn = on;
        // The rectangle's own corner is the farthest the walk can go; a meeting has to be at least
        // as near to replace it.
        int nearest = std::abs(target.x - p.x) + std::abs(target.y - p.y);
        for (std::size_t q = 0; q < cluster.size(); ++q)
        {
            // Compared by value, so duplicates of the current rectangle are skipped along with
            // itself.
            if (cluster[q] == r)
                continue;
            Point meeting;
            int turn = 0;
            // The corner is computed anew because target may already hold a nearer meeting point.
            if (!Meets(r, cluster[q], p, CornerInDirection(r, direction), direction, meeting, turn))
                continue;
            const int distance = std::abs(meeting.x - p.x) + std::abs(meeting.y - p.y);
            // At equal distance the meeting wins over the corner. For two 10x10 squares side by
            // side, the walk along the first top reaches x 10 and goes on along the second,
            // instead of turning down their shared border.
            if (distance <= nearest)
            {
                nearest = distance;
                target = meeting;
                next = turn;
                nextOn = q;
            }
        }
        if (target == origin)
        {
            path.closeSubPath();
            return;
        }
        // A step of no length only changes rectangle or direction and adds no point.
        if (target != p)
            path.lineTo(target.toFloat());
        p = target;
        direction = next;
        on = nextOn;
    }
    // Reached only when the step limit runs out, 24 steps for two rectangles; the subpath is
    // closed as it stands.
    path.closeSubPath();
}
} // namespace

Rect KeepAwayFromEdges(Rect area, int width, int height)
{
    const int x = area.getX();
    const int y = area.getY();
    // Moves the left edge in to the margin and takes the same amount off the width, so the right
    // edge stays in place. An area exactly as wide as the overlay ends up with the margin on both
    // sides.
    const int dx = x <= kEdgeMargin ? kEdgeMargin - x : 0;
    const int dy = y <= kEdgeMargin ? kEdgeMargin - y : 0;
    int w = area.getWidth() - dx;
    int h = area.getHeight() - dy;
    if (x + w >= width - kEdgeMargin)
        w -= kEdgeMargin;
    if (y + h >= height - kEdgeMargin)
        h -= kEdgeMargin;
    return {x + dx, y + dy, w, h};
}

juce::Path GetOutlinePath(const juce::RectangleList<int>& rectangles)
{
    juce::Path path;
    for (const std::vector<Rect>& cluster : Clusters(rectangles))
        WalkCluster(cluster, path);
    return path;
}

juce::RectangleList<int> DimArea(Rect bounds, const juce::RectangleList<int>& clear, const std::vector<Rect>& tooltips)
{
    juce::RectangleList<int> dim;
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return dim;
    // Subtracting splits the remainder into rectangles that don't overlap, so the translucent dim
    // colour covers each pixel once.
    dim.add(bounds);
    for (const Rect& area : clear)
    {
        if (dim.isEmpty())
            break;
        dim.subtract(area);
    }
    for (const Rect& area : tooltips)
        dim.subtract(area);
    return dim;
}

// Rounds outwards, so the result covers the whole scaled area: 1,1 of size 3x3 at factor 1.5 spans
// 1.5 to 6 and becomes 1,1 of size 5x5.
Rect Scaled(Rect area, float factor)
{
    return area.toFloat().transformedBy(juce::AffineTransform::scale(factor)).getSmallestIntegerContainer();
}

juce::Colour TextColourFor(juce::Colour focus)
{
    const float brightest = static_cast<float>(std::max({focus.getRed(), focus.getGreen(), focus.getBlue()})) / 255.0f;
    // Judges by the strongest channel alone: 230 or more gives black text, 229 or less white.
    // Yellow, with red and green at 255, gets black.
    return brightest > 0.9f ? juce::Colour(0xFF000000u) : juce::Colour(0xFFFFFFFFu);
}
} // namespace Veloran::JuceVeloranLib::TutoFocusGeometry
