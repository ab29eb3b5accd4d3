/*
 * Adds, moves and combines cell positions and areas by plain integer arithmetic. The methods that
 * change a rectangle work in place and return it, so calls chain; copy it first to keep the old
 * one. Nothing puts corners back in order, so callers check empty() after shrinking or
 * intersecting.
 */
#pragma once
// Screen geometry: points and rectangles in character cells. A rectangle runs from its top-left
// cell `a` to the corner `b` just past its bottom-right cell.
#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

struct Rect {
    Point a;
    Point b;
    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point pa, Point pb) : a(pa), b(pb) {}
    friend bool operator==(const Rect&, const Rect&) = default;

    int width() const { return b.x - a.x; }
    int height() const { return b.y - a.y; }
    // Inverted corners count as empty too, and contains() is then false for every point.
    bool empty() const { return a.x >= b.x || a.y >= b.y; }
    bool contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    Rect& move(int dx, int dy) {
        a.x += dx;
        a.y += dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Each side moves, so the width changes by twice dx; negative values shrink: 0..10 with dx -1
    // becomes 1..9.
    Rect& grow(int dx, int dy) {
        a.x -= dx;
        a.y -= dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    // Rectangles that don't overlap leave inverted corners: 0..3 with 5..8 gives 5..3, width -2.
    Rect& intersect(const Rect& r) {
        a.x = std::max(a.x, r.a.x);
        a.y = std::max(a.y, r.a.y);
        b.x = std::min(b.x, r.b.x);
        b.y = std::min(b.y, r.b.y);
        return *this;
    }
    Rect& unite(const Rect& r) {
        // An empty rectangle covers no cells, so its corners must not stretch the bounding box.
        if (r.empty()) return *this;
        if (empty()) {
            *this = r;
            return *this;
        }
        a.x = std::min(a.x, r.a.x);
        a.y = std::min(a.y, r.a.y);
        b.x = std::max(b.x, r.b.x);
        b.y = std::max(b.y, r.b.y);
        return *this;
    }
};

}  // namespace platform
