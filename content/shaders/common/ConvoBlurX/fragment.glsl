// A one-dimensional Gaussian along X of a texture "width" texels wide:
// deviation sigma in texels, the result scaled by glowMultiplier.
uniform sampler2D sourceTexture;
uniform float width;
uniform float sigma;
uniform float glowMultiplier;
varying vec2 textureCoord;

void main()
{
    vec4 sum = texture2D(sourceTexture, textureCoord);
    float total = 1.0;
    if (sigma > 0.0 && width > 0.0)
    {
        // Taps out to three deviations; past 48 texels they spread and the
        // texture's linear filtering fills between them.
        float reach = 3.0 * sigma;
        float step = max(1.0, reach / 48.0);
        for (int i = 1; i <= 48; ++i)
        {
            float offset = float(i) * step;
            if (offset > reach)
                break;
            float x = offset / sigma;
            float weight = exp(-0.5 * x * x);
            vec2 delta = vec2(offset / width, 0.0);
            sum += (texture2D(sourceTexture, textureCoord + delta) + texture2D(sourceTexture, textureCoord - delta)) * weight;
            total += 2.0 * weight;
        }
    }
    gl_FragColor = sum / total * glowMultiplier;
}
