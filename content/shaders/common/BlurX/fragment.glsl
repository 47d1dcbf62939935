// One pass of a Gaussian blur along X: nine taps read as five with linear
// filtering. blurSize is the spread of the taps in the pixels of the width
// the picture is drawn over; bloom scales the result.
uniform sampler2D texture0;
uniform float width;
uniform float blurSize;
uniform float bloom;
varying vec2 textureCoord;

void main()
{
    vec2 delta = vec2(blurSize / width, 0.0);
    vec4 sum = texture2D(texture0, textureCoord) * 0.2270270270;
    sum += texture2D(texture0, textureCoord + delta * 1.3846153846) * 0.3162162162;
    sum += texture2D(texture0, textureCoord - delta * 1.3846153846) * 0.3162162162;
    sum += texture2D(texture0, textureCoord + delta * 3.2307692308) * 0.0702702703;
    sum += texture2D(texture0, textureCoord - delta * 3.2307692308) * 0.0702702703;
    gl_FragColor = sum * bloom;
}
