// The texture, faded by alpha.
uniform sampler2D sourceTexture;
uniform float alpha;
varying vec2 textureCoord;

void main()
{
    gl_FragColor = texture2D(sourceTexture, textureCoord) * alpha;
}
