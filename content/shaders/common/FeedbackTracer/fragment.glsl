// The previous frame of a trace, faded by decay: drawn under each new frame.
uniform sampler2D sourceTexture;
uniform float decay;
varying vec2 textureCoord;

void main()
{
    gl_FragColor = texture2D(sourceTexture, textureCoord) * decay;
}
