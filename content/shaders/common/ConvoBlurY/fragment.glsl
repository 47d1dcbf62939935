// A symmetric convolution along Y with up to sixteen weights: weights[0]
// for the centre, weights[i] for the two taps i texels away, count of them used.
uniform sampler2D sourceTexture;
uniform vec2 texelSize;
uniform float weights[16];
uniform int count;
varying vec2 textureCoord;

void main()
{
    vec4 sum = texture2D(sourceTexture, textureCoord) * weights[0];
    for (int i = 1; i < 16; ++i)
    {
        if (i >= count)
            break;
        vec2 delta = vec2(0.0, texelSize.y * float(i));
        sum += (texture2D(sourceTexture, textureCoord + delta) + texture2D(sourceTexture, textureCoord - delta)) * weights[i];
    }
    gl_FragColor = sum;
}
