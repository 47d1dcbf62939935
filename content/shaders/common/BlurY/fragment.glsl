// One pass of a Gaussian blur along Y: nine taps read as five with linear
// filtering. texelSize is one over the texture's size, radius spreads the taps.
uniform sampler2D sourceTexture;
uniform vec2 texelSize;
uniform float radius;
varying vec2 textureCoord;

void main()
{
    vec2 delta = vec2(0.0, texelSize.y * radius);
    vec4 sum = texture2D(sourceTexture, textureCoord) * 0.2270270270;
    sum += texture2D(sourceTexture, textureCoord + delta * 1.3846153846) * 0.3162162162;
    sum += texture2D(sourceTexture, textureCoord - delta * 1.3846153846) * 0.3162162162;
    sum += texture2D(sourceTexture, textureCoord + delta * 3.2307692308) * 0.0702702703;
    sum += texture2D(sourceTexture, textureCoord - delta * 3.2307692308) * 0.0702702703;
    gl_FragColor = sum;
}
