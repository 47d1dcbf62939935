// A trace of straight segments (x0, y0, x1, y1 in pixels, y upwards): a line
// of the given thickness with a glow around it, optionally a fill below it
// and a slow pulse; "white_right" brightens the newest end.
uniform float time;
uniform float segments[512];
uniform int nb_segments;
uniform float width;
uniform float total_width;
uniform float offset_x;
uniform float height;
uniform int iter;
uniform float thickness;
uniform float glow_size;
uniform int white_right;
uniform int curve_gradient_opacity;
uniform int fill_with_alpha;
uniform int fill_gradient_opacity;
uniform int pulse;
uniform int bipolar;
uniform vec4 color;
varying vec2 textureCoord;

void main()
{
    vec2 p = vec2(offset_x + textureCoord.x * width, textureCoord.y * height);
    float distanceToCurve = 1.0e6;
    float curveY = -1.0;
    for (int i = 0; i < 128; ++i)
    {
        if (i >= nb_segments)
            break;
        vec2 a = vec2(segments[4 * i], segments[4 * i + 1]);
        vec2 b = vec2(segments[4 * i + 2], segments[4 * i + 3]);
        vec2 ab = b - a;
        float lengthSquared = max(dot(ab, ab), 1.0e-6);
        float t = clamp(dot(p - a, ab) / lengthSquared, 0.0, 1.0);
        distanceToCurve = min(distanceToCurve, length(p - (a + t * ab)));
        if (p.x >= a.x && p.x <= b.x && b.x > a.x)
            curveY = mix(a.y, b.y, (p.x - a.x) / (b.x - a.x));
    }
    float halfWidth = thickness * 0.5;
    float line = 1.0 - smoothstep(halfWidth, halfWidth + 1.0, distanceToCurve);
    float glow = glow_size > 0.0 ? exp(-max(distanceToCurve - halfWidth, 0.0) / glow_size) * 0.5 : 0.0;
    float position = p.x / max(total_width, 1.0);
    float lineAlpha = curve_gradient_opacity != 0 ? 1.0 - abs(position * 2.0 - 1.0) : 1.0;
    float fill = 0.0;
    if (fill_with_alpha != 0 && curveY >= 0.0)
    {
        float base = bipolar != 0 ? 0.0 : height * 0.5;
        float low = min(base, curveY);
        float high = max(base, curveY);
        if (p.y >= low && p.y <= high)
            fill = fill_gradient_opacity != 0 ? 0.35 * abs(p.y - base) / max(abs(curveY - base), 1.0) : 0.25;
    }
    float pulseFactor = pulse != 0 ? 0.75 + 0.25 * sin(time * 6.2831853) : 1.0;
    vec3 rgb = color.rgb;
    if (white_right != 0)
        rgb = mix(rgb, vec3(1.0), line * smoothstep(0.85, 1.0, position) * 0.6);
    float alpha = max(max(line * lineAlpha, glow), fill) * color.a * pulseFactor;
    gl_FragColor = vec4(rgb, alpha);
}
